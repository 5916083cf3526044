/*
 * Draws an actor by instantiating a template into the scene and posing that object from a clip at
 * a hand-kept clock. loadAnimations builds the object and the clip map, setClipname then picks a
 * clip and rewinds, and SampleAnimation poses the object and reports the end. The object is held
 * through a handle that can become null, so code that touches it tests it first.
 */
#include "render/AnimatorRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace {

constexpr std::string_view CloneSuffix = "(Clone)";

// Removes the first suffix found: "dummy(Clone)" becomes "dummy".
std::string withoutCloneSuffix(std::string name) {
  if (auto at = name.find(CloneSuffix); at != std::string::npos) name.erase(at, CloneSuffix.size());
  return name;
}

}  // namespace

AnimatorRenderer::AnimatorRenderer(engine::Engine& engine) : engine_(&engine) {}

AnimatorRenderer::~AnimatorRenderer() { Release(); }

void AnimatorRenderer::loadAnimations(int, std::string_view filename, const engine::Material*, bool) {
  // The old object and clips go before the load is tried, so a failed load leaves nothing of the
  // previous actor behind.
  Release();
  clips.clear();
  currentClip.reset();
  time = 0.0f;
  const std::string path = "characters/" + std::string(filename);
  std::shared_ptr<const engine::Template> t = engine_->resources.load<engine::Template>(path);
  if (!t) {
    engine::log::error("AnimatorRenderer: no template at ", path, "; the actor is not drawn");
    return;
  }
  engine::GameObject* go = t->Instantiate(engine_->scene);
  if (!go) return;
  go->setName(withoutCloneSuffix(go->name()));
  object_ = engine::Handle<engine::GameObject>(go);
  auto* animator = go->GetComponent<engine::Animator>();
  if (!animator || !animator->controller) {
    engine::log::error("AnimatorRenderer: ", path, " has no animator with a controller; nothing plays");
  } else {
    for (const engine::AnimatorState& s : animator->controller->states) {
      if (!s.clip) continue;
      const std::string& name = s.clip->name.empty() ? s.name : s.clip->name;
      clips.emplace(name, s.clip);  // a clip two states share is the same clip
    }
  }
  // Only this renderer moves the object from now on.
  if (animator) {
    // The map shares ownership of the clips, so they outlive the animator.
    animator->setEnabled(false);
    engine_->scene.Destroy(animator);
  }
  // A position set before loading had no object to move, so it is applied now.
  go->transform()->localPosition = position;
}

void AnimatorRenderer::setClipname(std::string_view name) {
  clipname = name;
  auto it = clips.find(name);
  // An unknown name leaves no current clip, and SampleAnimation then returns false without posing.
  currentClip = it == clips.end() ? nullptr : it->second;
  if (!currentClip && !clips.empty())
    engine::log::error("AnimatorRenderer: no clip \"", name, "\" in ", object_ ? object_->name() : "the template");
  time = 0.0f;
  ended_ = false;
}

bool AnimatorRenderer::SampleAnimation(const ActorColors&) {
  engine::GameObject* go = object_.get();
  if (!go || !currentClip) return ended_ = false;
  currentClip->SampleAnimation(go, time);
  // Tested after posing, so the frame that reports the end still shows the clip at that time. With
  // length 1.0 and time 1.05, the clock goes back to 0 and the extra 0.05 is not carried over.
  if (time >= currentClip->length) {
    time = 0.0f;
    return ended_ = true;
  }
  return ended_ = false;
}

void AnimatorRenderer::setPosition(engine::Vector3 p) {
  position = p;
  if (engine::GameObject* go = object_.get()) go->transform()->localPosition = p;
}

engine::Transform* AnimatorRenderer::GetTransform() {
  engine::GameObject* go = object_.get();
  return go ? go->transform() : nullptr;
}

void AnimatorRenderer::Release() {
  if (engine::GameObject* go = object_.get()) go->scene().Destroy(go);
  object_ = nullptr;
}
