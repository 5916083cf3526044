/*
 * Start loads the action's effect list and starts its animation; Update then compares each item's
 * time with the played time and spawns those due. The items' check flags prevent repeats, and idle
 * shuts Update down after the action ends. Spawned objects get an effect component for fading and
 * detaching, while their destruction is scheduled here.
 */
#include "render/testplay.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "render/effects/effect.h"

namespace {

constexpr std::string_view CloneSuffix = "(Clone)";

// Authored times may be missing or broken; a wait is never negative.
float seconds(float v) { return std::isnan(v) || v < 0 ? 0.0f : v; }

// Gives null when the animator, its controller or the named state is missing; otherwise it points
// into the controller's own list.
const engine::AnimatorState* stateNamed(const engine::Animator* animator, std::string_view name) {
  if (!animator || !animator->controller) return nullptr;
  int index = animator->controller->stateIndex(name);
  return index < 0 ? nullptr : &animator->controller->states[static_cast<size_t>(index)];
}

}  // namespace

void testplay::Register(engine::ComponentRegistry& registry) { registry.add<testplay>("testplay"); }

void testplay::readFields(const engine::FieldReader& fields) {
  Component::readFields(fields);
  action = fields.text("action", action);
}

void testplay::Start() {
  const std::string path = "ED/" + gameObject()->name() + "_" + action + ".xml";
  engine::log::info("Filename:", path);
  engine::Engine* eng = engine::Engine::of(scene());
  if (eng) ec = charactercontainer::LoadFromResource(eng->resources, path);
  if (!ec) engine::log::error("testplay: no action file ", path, "; no effects fire");
  if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->Play(action);
}

// Halfway through a 2 second clip this gives 1. It gives 0 once the state is left, so items with
// later times cannot come due any more.
float testplay::playedTime() const {
  const auto* animator = gameObject()->GetComponent<engine::Animator>();
  const engine::AnimatorState* state = stateNamed(animator, action);
  if (!state || !state->clip || !animator->IsInState(action)) return 0.0f;
  return animator->normalizedTime() * state->clip->length;
}

// A looping clip ends only by leaving the state; a state without a clip ends when its normalised
// time reaches 1.
bool testplay::stillPlaying() const {
  const auto* animator = gameObject()->GetComponent<engine::Animator>();
  const engine::AnimatorState* state = stateNamed(animator, action);
  if (!state || !animator->IsInState(action)) return false;
  return (state->clip && state->clip->loop) || animator->normalizedTime() < 1.0f;
}

void testplay::fire(const EffectSequence& item) {
  if (!item.effectreference) return;
  engine::GameObject* parent = gameObject();
  if (!item.parentname.empty())
    if (engine::GameObject* found = gameObject()->Find(item.parentname)) parent = found;
  engine::GameObject* spawned = item.effectreference->Instantiate(scene(), parent);
  if (!spawned) return;
  std::string name = spawned->name();
  // Removes the clone mark so that the spawned object bears its template's name.
  if (auto at = name.find(CloneSuffix); at != std::string::npos) name.erase(at, CloneSuffix.size());
  spawned->setName(std::move(name));
  spawned->AddComponent<effect>(seconds(item.fadetime), seconds(item.byetime));
  // The delayed destruction is needed because the effect component only stops particles and
  // detaches. Missing or negative times count as 0.
  scene().Destroy(spawned, seconds(item.destroytime));
  for (auto* ps : spawned->GetComponentsInChildren<engine::ParticleSystem>(false))
    ps->startSizeMultiplier *= item.scale;
  // Set after parenting, so both values are relative to the parent found above.
  spawned->transform()->localPosition = item.localposition;
  spawned->transform()->setLocalEulerAngles(item.localrotation);
}

void testplay::Update() {
  if (idle) return;
  const float t = playedTime();
  if (ec) {
    for (EffectSequence& item : ec->EffectSequences) {
      if (item.check || item.time > t) continue;
      // Marked before firing, so an item without a template is not tried again each frame.
      item.check = true;
      fire(item);
    }
    for (ProjecTileSequence& item : ec->ProjecTileSequences)
      if (!item.check && item.time <= t) item.check = true;
  }
  // Tested after the items, so effects due on the clip's final frame still fire.
  if (!stillPlaying()) {
    if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->Play("Idle");
    idle = true;
  }
}
