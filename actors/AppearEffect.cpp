/*
 * Turns a template into a placed scene instance and settles who ends it. With a camera node, the
 * caller gets an object that poses the instance and destroys it on release; without one, the scene
 * is told to destroy it after a delay and the caller gets null. The object keeps handles and not
 * pointers, and each use tests the handle for null first.
 */
#include "actors/AppearEffect.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace {

constexpr float kSelfPlayingLife = 3.2f;

class TemplateAppear final : public IAppearEffect {
 public:
  TemplateAppear(engine::Scene& scene, engine::GameObject* instance, engine::GameObject* camera)
      : scene_(scene), instance_(instance), camera_(camera) {
    if (auto* anim = instance->GetComponentInChildren<engine::Animator>(true)) {
      animated_ = anim->gameObject();
      anim->setEnabled(false);
      if (anim->controller) {
        // The first state that has a clip wins, so leading states without one are passed over. If
        // none has a clip, clip_ stays null and sample() does nothing.
        for (const engine::AnimatorState& s : anim->controller->states) {
          if (s.clip) {
            clip_ = s.clip;
            break;
          }
        }
      }
    }
  }
  ~TemplateAppear() override {
    if (engine::GameObject* go = instance_.get()) scene_.Destroy(go);
  }
  void sample(float time) override {
    engine::GameObject* go = animated_.get();
    if (go && clip_) clip_->SampleAnimation(go, time);
  }
  // Gives the world origin when the camera handle no longer yields an object, so callers get a
  // point in either case.
  engine::Vector3 cameraPoint() const override {
    engine::GameObject* c = camera_.get();
    return c ? c->transform()->position() : engine::Vector3::zero();
  }

 private:
  engine::Scene& scene_;
  engine::Handle<engine::GameObject> instance_;
  engine::Handle<engine::GameObject> camera_;
  engine::Handle<engine::GameObject> animated_;
  std::shared_ptr<const engine::TransformClip> clip_;
};

}  // namespace

std::unique_ptr<IAppearEffect> placeAppearEffect(engine::Scene& scene, engine::Resources& resources,
                                                 std::string_view name, engine::Vector3 at) {
  const std::string path = "fx/" + std::string(name);
  std::shared_ptr<const engine::Template> tmpl = resources.load<engine::Template>(path);
  if (!tmpl) {
    engine::log::warning("boss: appear template \"", path, "\" is missing; the boss appears without it");
    return nullptr;
  }
  engine::GameObject* go = tmpl->Instantiate(scene);
  if (!go) return nullptr;
  go->transform()->setPosition(at);
  engine::GameObject* camera = go->Find("root/CameraParent");
  if (!camera) {
    scene.Destroy(go, kSelfPlayingLife);
    return nullptr;
  }
  return std::make_unique<TemplateAppear>(scene, go, camera);
}
