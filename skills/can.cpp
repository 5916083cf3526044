/*
 * Works out the can's place from its spawn point and age instead of adding up steps, so no error
 * builds up between frames. Each frame sweeps towards the new target, hands contacts to onHit,
 * forgets the foes no longer touched, and only then moves.
 */
#include "skills/can.h"

#include <algorithm>

#include "core/tables/DataAssets.h"
#include "engine/core/Transform.h"
#include "skills/CurveSweep.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void can::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir, int32_t skillID,
               int32_t level) {
  filename = "can";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) t->localScale = Vector3(range, range, range);
  count = 0;
}

void can::process(float delta) {
  SkillStage* st = stage();
  const CurveData* curve = st ? st->canData() : nullptr;
  if (!curve && st) st->warnOnce("can: the can curve is not loaded; it only advances");
  float t = lifetime > 0.0f ? std::min(time / lifetime, 1.0f) : 1.0f;
  float c = curve ? curve->curve.Evaluate(t) : 0.0f;
  // Uses the age before this frame's delta: with speed 6, lifetime 2 and time 0.5, t is 0.25 and
  // the advance is direction times 1.5.
  Vector3 target = basePosition + localpos + Vector3(0.0f, 0.0f, c * speed) + direction * speed * t;
  time += delta;
  curvesweep::run(*this, target, range, [&](Vector3 at) {
    Actor* own = owner.get();
    if (own && st) st->collisioncheckall(own, at, range, [&](Actor& foe) { onHit(foe); });
  });
  if (count >= kHits) {
    release();
    return;
  }
  // Runs backwards so that an erase never shifts an entry still to be checked.
  for (size_t k = hitActors.size(); k-- > 0;) {
    Actor* a = hitActors[k].get();
    bool away = true;
    if (a) {
      float dx = a->position.x - position.x, dz = a->position.z - position.z, r = range + a->radius;
      away = dx * dx + dz * dz > r * r;
    }
    if (away) hitActors.erase(hitActors.begin() + static_cast<std::ptrdiff_t>(k));
  }
  setPosition(target);
  if (time >= lifetime) release();
}

// The list check comes first because several sub-steps of one frame can report the same foe.
void can::onHit(Actor& foe) {
  if (shotrules::inList(hitActors, foe)) return;
  hitActors.push_back(foe.handle());
  damage(foe, 1.0f, std::nullopt);
  shotrules::push(*this, foe);
  ++count;
}
