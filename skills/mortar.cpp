/*
 * Lowers a shell onto its spot and bursts it when its clock runs out. init borrows the visual and
 * fixes the ground point, process sets the height from the clock, and burst deals the damage
 * before release hands the visual back.
 */
#include "skills/mortar.h"

#include <algorithm>

#include "actors/skill.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "skills/AreaRules.h"
#include "skills/EffectPool.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

namespace {
constexpr float kBurstLife = 1.0f;
}

void mortar::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir, int32_t skillID,
                  int32_t level) {
  // Taken before projectile::init, which places the visual and, with no filename set, leaves this
  // prefab alone.
  if (SkillStage* st = stage()) prefab = shotrules::takeVisual(*st, "fx/Motar_cannonball");
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  basePosition = Vector3(pos.x, 1.0f, pos.z);
  arearules::scale(*this, range);
}

void mortar::release() {
  // The base sets this flag, so a second call must stop here or the visual would be given back
  // twice.
  if (beRelease) return;
  projectile::release();  // no pooled name: gives nothing back to the effect pool
  shotrules::giveBackVisual(*this);
}

void mortar::process(float delta) {
  // The height comes from the clock before this frame's step.
  float t = lifetime > 0.0f ? std::min(time / lifetime, 1.0f) : 1.0f;
  time += speed * delta;
  // With a spawn offset of 4 and half the time gone, the height is 1 + 4 * 0.5 = 3.
  setPosition(Vector3(basePosition.x, basePosition.y + localpos.y * (1.0f - t), basePosition.z));
  if (time >= lifetime) burst();
}

void mortar::burst() {
  SkillStage* st = stage();
  // Without an owner nobody is hurt, but the shell still shows its burst and ends.
  if (Actor* own = owner.get(); own && st) {
    st->collisioncheckall(*own, *this, range, [&](Actor& foe) {
      damage(foe, 1.0f, skill::commonFx[0]);
      standardKnockback(foe);
    });
  }
  if (EffectPool* pool = st ? st->effectPool() : nullptr)
    if (engine::GameObject* fx = pool->GetPrefab(burstEffect(), kBurstLife)) fx->transform()->setPosition(position);
  release();
}
