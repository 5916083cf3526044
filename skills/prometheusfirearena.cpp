/*
 * Burns foes inside a standing circle: the set-up runs the base first and then overrides range,
 * scale, rotation and lifetime, and each frame tests the circle before counting the lifetime down.
 */
#include "skills/prometheusfirearena.h"

#include "actors/skill.h"
#include "core/tables/skills.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "skills/AreaRules.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "skills/SkillStats.h"

using engine::Vector3;

void prometheusfirearena::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                               int32_t skillID, int32_t level) {
  filename = effectName();
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  SkillStage* st = stage();
  // Must follow the base set-up and precede the scaling; without a row, the range held after the
  // base set-up stays.
  if (const SOTable::SkillInfo* row = st ? st->skillRow(skillID) : nullptr)
    range = SkillStats(*st).GetSkillRangeCustom(*row, kBaseRange);
  arearules::scale(*this, range);
  if (engine::Transform* t = prefabTransform()) t->localRotation = engine::Quaternion::identity();
  lifetime = kLifetime;
}

void prometheusfirearena::process(float delta) {
  SkillStage* st = stage();
  if (Actor* own = owner.get(); own && st) {
    st->collisioncheckall(own, arearules::ground(position), range, [&](Actor& foe) {
      if (shotrules::inList(enemyLst, foe)) return;
      damage(foe, 1.0f, skill::commonFx[0]);
      standardKnockback(foe);
      enemyLst.push_back(foe.handle());
    });
  }
  // Counts down even without an owner: with 0.5 s frames, 3.0 reaches 0 in the sixth, after its
  // hit test.
  lifetime -= delta;
  if (lifetime <= 0.0f) release();
}
