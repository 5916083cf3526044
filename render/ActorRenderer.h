#pragma once
// How an actor is drawn: one renderer per actor, called in a fixed order every frame.
//
//   renderer.setPosition(position + (0, baseHeight, 0));
//   renderer.SampleAnimation(colors);        // draws the clip at the clock before this frame
//   renderer.setScaleX(sx); renderer.setScaleY(sy);
//   renderer.addDelta(delta);
//
// The base draws nothing: every operation is neutral (facing None, clock 0, SampleAnimation
// false). The skeletal and the layered sprite forms derive from it and replace what they draw.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/Direction.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

struct SpriteInfo;
namespace engine {
class Material;
class Transform;
}  // namespace engine

// Base colour (r, g, b, a) then overlay colour (r, g, b, a).
using ActorColors = std::array<float, 8>;

class ActorRenderer {
 public:
  ActorRenderer() = default;
  virtual ~ActorRenderer() = default;
  ActorRenderer(const ActorRenderer&) = delete;
  ActorRenderer& operator=(const ActorRenderer&) = delete;

  float scaleX = 0.0f;
  float scaleY = 0.0f;
  engine::Vector3 position;
  engine::Quaternion rotation;
  std::string clipname;

  virtual void setScale(float x, float y);
  virtual void setScaleX(float /*scale*/) {}
  virtual void setScaleY(float /*scale*/) {}
  virtual float getScaleX() const { return scaleX; }
  virtual float getScaleY() const { return scaleY; }
  virtual void setPosition(engine::Vector3 p) { position = p; }
  virtual engine::Vector3 getPostion() const { return position; }
  virtual void setRotation(engine::Quaternion r, int /*layer*/) { rotation = r; }
  virtual void setDirection(Direction /*direction*/) {}
  virtual Direction getDirection() const { return Direction::None; }
  virtual void setAnimations(int /*length*/) {}
  virtual void loadAnimations(int /*layer*/, std::string_view /*filename*/,
                              const engine::Material* /*material*/, bool /*isFloor*/) {}
  virtual void setRenderLayer(int /*layer*/, int /*renderlayer*/) {}
  virtual void setClipname(std::string_view name) { clipname = name; }
  virtual void setTime(float /*time*/) {}
  virtual void setTime(int /*layer*/, float /*time*/) {}
  virtual void addDelta(float /*delta*/) {}
  // Draws this frame; true when the clip has run past its end.
  virtual bool SampleAnimation(const ActorColors& /*colorsParam*/) { return false; }
  virtual float getTime(int /*layer*/) const { return 0.0f; }
  virtual void setClip(int /*layer*/, std::string_view /*clipname*/) {}
  virtual engine::Transform* GetTransform() { return nullptr; }
  virtual void Release() {}
  // Whether this is the skeletal form, whose scene object the actor's release destroys.
  virtual bool isSkeletal() const { return false; }

  // The skeletal form's parts that skill scripts use; the neutral answers do nothing.
  // A clip on a layer of the skeleton's tracks, looping or once.
  virtual void setClipLayer(int layer, std::string_view clipname, bool /*loop*/) { setClip(layer, clipname); }
  // A transform that follows the named bone, nullptr when there is no such bone.
  virtual engine::Transform* boneTransform(std::string_view /*bone*/) { return nullptr; }
  // Shows a picture of the sprite sheet in the named slot (the weapon); false when it can't.
  virtual bool setSlotSprite(std::string_view /*slot*/, const SpriteInfo& /*sprite*/,
                             std::string_view /*material*/) {
    return false;
  }
  // Whether the clip has just run past its end: the sprite form's end flag, the skeletal
  // form's track 0. Monsters wait for it in their attack, hit and appear clips.
  virtual bool clipEnded() const { return false; }
  // Whether the clip on one track of the skeleton has run a full pass; an empty track has
  // ended. The neutral answer is false: a form without tracks never asks to clear one.
  virtual bool trackEnded(int /*layer*/) const { return false; }
  // Named events of the skeleton's clips, heard inside SampleAnimation while it advances (one
  // listener; an empty one stops them). The listener may release the actor and this
  // renderer: the skeleton object goes at the frame's end and no further event is heard.
  using EventListener = std::function<void(std::string_view name)>;
  virtual void setEventListener(EventListener /*listener*/) {}
};
