/*
 * Keeps a cone of ground damage in place. init fixes the axis from the throw, process queries the
 * sector along it, and enemyLst stops repeat hits until dotTime empties it. Both timers advance
 * even when the owner has gone, so the cone still ends.
 */
#include "skills/rockethammerground.h"

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "skills/AreaRules.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void rockethammerground::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                              int32_t skillID, int32_t level) {
  if (SkillStage* st = stage()) prefab = shotrules::takeVisual(*st, "fx/rocketHammer_ground");
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  speed = 0.0f;
  direction = arearules::unit(dir);
  lifetime = kLifetime;
  // Kept in a member so that forward() gives the cone's axis even without a visual.
  yaw_ = arearules::yawAlong(direction);
  arearules::yaw(*this, yaw_);
  arearules::scale(*this, range);
}

Vector3 rockethammerground::forward() const { return engine::Quaternion::Euler(0.0f, yaw_, 0.0f) * Vector3::forward(); }

void rockethammerground::release() {
  if (beRelease) return;
  projectile::release();  // no pooled name: gives nothing back to the effect pool
  shotrules::giveBackVisual(*this);
}

void rockethammerground::process(float delta) {
  engine::log::debug("Range:", range);
  SkillStage* st = stage();
  if (Actor* own = owner.get(); own && st) {
    // The sector query's result list is refilled by the next query: walk a copy.
    const auto& query = st->getRangeInActors(*own, arearules::ground(position), forward(), range, kOpening);
    inRange_.assign(query.begin(), query.end());
    for (const UnitHandle<Actor>& h : inRange_) {
      Actor* foe = h.get();
      // The handle gives null for a foe that has left the stage; barricades are skipped and never
      // listed.
      if (!foe || foe->isBarricade() || shotrules::inList(enemyLst, *foe)) continue;
      damage(*foe, 1.0f, std::nullopt);
      standardKnockback(*foe);
      enemyLst.push_back(h);
    }
  }
  lifetime -= delta;
  dotTime += delta;
  // One clock serves all foes: one that stays inside is hit at about 0, 1 and 2 seconds of the
  // 2.5.
  if (dotTime >= 1.0f) {
    dotTime = 0.0f;
    enemyLst.clear();
  }
  if (lifetime <= 0.0f) release();
}
