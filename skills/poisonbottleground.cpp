/*
 * Keeps a pool on the ground that hurts foes in its range each frame until its time is up. Its
 * floor effect is borrowed from the scene in init and handed back in release, through two hooks a
 * derived class can replace.
 */
#include "skills/poisonbottleground.h"

#include "engine/core/Color.h"
#include "skills/AreaRules.h"
#include "skills/FloorPool.h"
#include "skills/SkillStage.h"

using engine::Vector3;

namespace {
// Gives null without a stage or scene, and both hooks then do nothing.
FloorPool* floorPool(SkillStage* st) {
  engine::Scene* scene = st ? st->scene() : nullptr;
  return scene ? FloorPool::of(*scene, st->resources()) : nullptr;
}
}  // namespace

engine::GameObject* poisonbottleground::takeFloor() {
  FloorPool* pool = floorPool(stage());
  return pool ? pool->Take() : nullptr;
}

void poisonbottleground::giveFloorBack(engine::GameObject& floor) {
  if (FloorPool* pool = floorPool(stage())) pool->Return(&floor);
}

void poisonbottleground::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                              int32_t skillID, int32_t level) {
  // Taken before projectile::init so that the base places it and widens its trails.
  prefab = takeFloor();
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  basePosition = arearules::ground(pos);
  arearules::scale(*this, range);
  speed = 0.0f;
}

void poisonbottleground::release() {
  if (beRelease) return;
  // Kept aside because the base release still needs prefab to restore the trails; after that it is
  // cleared and the floor goes back once.
  engine::GameObject* floor = prefab.get();
  projectile::release();  // no pooled name: gives nothing to the effect pool
  prefab.reset();
  if (floor) giveFloorBack(*floor);
}

void poisonbottleground::process(float delta) {
  time += delta;
  SkillStage* st = stage();
  if (Actor* own = owner.get(); own && st) {
    st->collisioncheckall(*own, *this, range, [&](Actor& foe) {
      damage(foe, 1.0f, std::nullopt, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
      standardKnockback(foe);
    });
  }
  if (time >= lifetime) release();
}
