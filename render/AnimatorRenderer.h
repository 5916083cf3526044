#pragma once
// The template renderer: an actor drawn by an instantiated "characters/" template whose
// transform clips this renderer samples by hand. Nothing in the game makes one; content
// tools and previews may.
//
//   AnimatorRenderer r(engine);
//   r.loadAnimations(0, "dummy", nullptr, false);  // "characters/dummy", its animator's clips
//   r.setClipname("swing");                        // clock to 0
//   r.SampleAnimation(colors);                     // true once the clock reached the clip's end
//   r.addDelta(dt);
//   r.Release();                                   // the object goes at the end of the frame
//
// The template's Animator only names the clips: it is removed once they are collected, so
// nothing else moves the object. A missing template is logged and leaves no object; a clip
// name the template lacks is logged and samples nothing (and reports no end).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/TransformClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "render/ActorRenderer.h"

class AnimatorRenderer : public ActorRenderer {
 public:
  explicit AnimatorRenderer(engine::Engine& engine);
  ~AnimatorRenderer() override;

  // By clip name: a clip file's name, or the state's name for a clip written inline.
  std::map<std::string, std::shared_ptr<const engine::TransformClip>, std::less<>> clips;
  std::shared_ptr<const engine::TransformClip> currentClip;
  float time = 0.0f;

  void loadAnimations(int layer, std::string_view filename, const engine::Material* material,
                      bool isFloor) override;
  void setClipname(std::string_view name) override;
  void addDelta(float delta) override { time += delta; }
  float getTime(int /*layer*/) const override { return time; }
  bool SampleAnimation(const ActorColors& colorsParam) override;
  void setPosition(engine::Vector3 p) override;
  engine::Transform* GetTransform() override;
  void Release() override;
  bool clipEnded() const override { return ended_; }

  // The instantiated template; nullptr before loading, after Release or once it is destroyed.
  engine::GameObject* gameObject() const { return object_.get(); }

 private:
  engine::Engine* engine_;
  engine::Handle<engine::GameObject> object_;
  bool ended_ = false;
};
