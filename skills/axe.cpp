/*
 * Moves an axe along a curve and hurts foes on the way. Each frame computes a fresh target from
 * the age, and the sweep tests the path to it before landing there. Nothing accumulates between
 * frames except the age.
 */
#include "skills/axe.h"

#include "core/tables/DataAssets.h"
#include "engine/core/Transform.h"
#include "skills/CurveSweep.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void axe::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir, int32_t skillID,
               int32_t level) {
  filename = "axe";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) t->localScale = Vector3(range, range, range);
}

void axe::sweepTo(Vector3 target) {
  SkillStage* st = stage();
  // The owner handle is read again at each contact test, so hits stop once it no longer resolves,
  // while the axe still reaches its target.
  curvesweep::run(*this, target, range, [&](Vector3) {
    Actor* own = owner.get();
    if (!own || !st) return;
    st->collisioncheckall(*own, *this, range, [&](Actor& foe) {
      st->PlayOneShot("hit", foe.position, 1.0f);
      damage(foe, 1.0f, std::nullopt);
      shotrules::push(*this, foe);
    });
  });
  setPosition(target);
}

void axe::process(float delta) {
  SkillStage* st = stage();
  const CurveData* curve = st ? st->axeData() : nullptr;
  if (!curve && st) st->warnOnce("axe: the axe curve is not loaded; it stays at its origin");
  // The age before this frame, not clamped.
  float c = curve && lifetime != 0.0f ? curve->curve.Evaluate(time / lifetime) : 0.0f;
  // With a curve value of 0.5 and speed 8, a unit direction puts the axe 4 from its origin.
  Vector3 target = basePosition + localpos + direction * c * speed;
  time += delta;
  sweepTo(target);
  // Released after the sweep, so the last frame's travel can still hit.
  if (time >= lifetime) release();
}
