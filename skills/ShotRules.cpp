/*
 * Gives projectile classes a push on a foe, a hit-list test and effect objects of two sorts.
 * instance() makes a fresh copy that no pool tracks, while takeVisual() borrows one from the
 * scene's ShotVisualPool and is paired with giveBackVisual().
 */
#include "skills/ShotRules.h"

#include <algorithm>

#include "actors/Actor.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "skills/ShotVisualPool.h"
#include "skills/SkillStage.h"
#include "skills/projectile.h"

using engine::Vector3;

namespace shotrules {

void push(const projectile& p, Actor& foe) {
  const Actor* own = p.owner.get();
  if (!own) return;
  Vector3 d = foe.position - own->position;
  float l = d.magnitude();
  // The length includes height, so flattening after the division leaves less than a unit vector
  // for a foe above or below: an offset of (3, 4, 0) has length 5 and gives (0.6, 0, 0).
  d = l > 1e-5f ? d / l : Vector3::zero();
  d.y = 0.0f;
  foe.knockbackDir = d;
  foe.knockbackTime = 1.0f;
  foe.knockbackRange = p.knockback;
}

bool inList(const HitList& list, const Actor& a) {
  return std::any_of(list.begin(), list.end(), [&](const UnitHandle<Actor>& h) { return h.get() == &a; });
}

engine::GameObject* instance(SkillStage& stage, std::string_view path) {
  engine::Scene* scene = stage.scene();
  engine::Resources* res = stage.resources();
  if (!scene || !res) return nullptr;
  auto tmpl = res->load<engine::Template>(path);
  if (!tmpl) {
    stage.warnOnce(std::string("projectile: no effect template ").append(path).append("; shown without it"));
    return nullptr;
  }
  return tmpl->Instantiate(*scene);
}

engine::GameObject* takeVisual(SkillStage& stage, std::string_view path) {
  engine::Scene* scene = stage.scene();
  engine::Resources* res = stage.resources();
  if (!scene || !res) return nullptr;
  engine::GameObject* visual = ShotVisualPool::of(*scene, res)->Take(path);
  if (!visual)
    stage.warnOnce(std::string("projectile: no effect template ").append(path).append("; shown without it"));
  return visual;
}

void giveBackVisual(projectile& p) {
  engine::GameObject* g = p.prefab.get();
  // The handle is cleared before the object goes back, so the projectile holds nothing the pool
  // may hand to another shot.
  p.prefab.reset();
  if (g) giveBackVisual(*g);
}

void giveBackVisual(engine::GameObject& visual) {
  if (ShotVisualPool* pool = visual.scene().services().get<ShotVisualPool>())
    pool->GiveBack(&visual);
  else
    visual.scene().Destroy(&visual);  // not from a pool: nothing else would end it
}

}  // namespace shotrules
