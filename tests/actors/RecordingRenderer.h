#pragma once
// An actor renderer that writes down every call, so tests can read the frame's order, and
// draws at the scale it was last given (the sprite form's timing).

#include <array>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/tables/SpriteSheet.h"
#include "render/ActorRenderer.h"

namespace actortest {

class RecordingRenderer : public ActorRenderer {
 public:
  std::vector<std::string> calls;
  std::vector<float> drawnScaleX;  // the x scale at each SampleAnimation
  std::vector<ActorColors> drawnColors;
  Direction facing = Direction::None;
  float clock = 0.0f;
  float givenScaleX = 1.0f;
  bool skeletal = false;
  bool clipDone = false;                 // what clipEnded answers
  std::array<bool, 4> tracksDone{};      // what trackEnded answers per track
  EventListener onEvent;                 // what setEventListener gave
  bool slotsMissing = false;             // setSlotSprite fails, as on a skeleton without the slot
  std::vector<std::string> slotSprites;  // "slot:sprite:material" per accepted call

  void clear() { calls.clear(); }

  void setScaleX(float s) override {
    givenScaleX = s;
    note("setScaleX", s);
  }
  void setScaleY(float s) override { note("setScaleY", s); }
  void setPosition(engine::Vector3 p) override {
    ActorRenderer::setPosition(p);
    std::ostringstream o;
    o << "setPosition(" << p.x << "," << p.y << "," << p.z << ")";
    calls.push_back(o.str());
  }
  void setDirection(Direction d) override {
    facing = d;
    note("setDirection", static_cast<int>(d));
  }
  Direction getDirection() const override { return facing; }
  void setClipname(std::string_view name) override {
    ActorRenderer::setClipname(name);
    calls.push_back("setClipname(" + std::string(name) + ")");
  }
  void setTime(float t) override {
    clock = t;
    note("setTime", t);
  }
  void addDelta(float d) override {
    clock += d;
    note("addDelta", d);
  }
  bool SampleAnimation(const ActorColors& c) override {
    drawnScaleX.push_back(givenScaleX);
    drawnColors.push_back(c);
    calls.push_back("SampleAnimation");
    return false;
  }
  float getTime(int) const override { return clock; }
  bool isSkeletal() const override { return skeletal; }
  bool clipEnded() const override { return clipDone; }
  bool trackEnded(int layer) const override {
    return layer >= 0 && layer < static_cast<int>(tracksDone.size()) && tracksDone[static_cast<size_t>(layer)];
  }
  void setEventListener(EventListener listener) override { onEvent = std::move(listener); }
  void setClipLayer(int layer, std::string_view clip, bool loop) override {
    calls.push_back("setClipLayer(" + std::to_string(layer) + "," + std::string(clip) + (loop ? ",loop)" : ")"));
  }
  bool setSlotSprite(std::string_view slot, const SpriteInfo& sprite, std::string_view material) override {
    if (slotsMissing) return false;
    slotSprites.push_back(std::string(slot) + ":" + sprite.name + ":" + std::string(material));
    return true;
  }

 private:
  void note(const char* name, float v) {
    std::ostringstream o;
    o << name << "(" << v << ")";
    calls.push_back(o.str());
  }
};

}  // namespace actortest
