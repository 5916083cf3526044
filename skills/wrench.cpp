/*
 * Keeps a hurting circle centred on its owner. process copies the owner's position in every frame
 * and passes the foes in range to onHit, which adds the weapon-skill extras, then damage and push.
 * No hit list is kept, so the same foe can come through again in the next frame.
 */
#include "skills/wrench.h"

#include "actors/abnormal.h"
#include "skills/AreaRules.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

void wrench::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir, int32_t skillID,
                  int32_t level) {
  if (SkillStage* st = stage()) prefab = shotrules::takeVisual(*st, "fx/wrench");
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  // Position comes from the owner alone, so the row's speed is dropped.
  speed = 0.0f;
  arearules::yaw(*this, arearules::yawAlong(direction));
  arearules::scale(*this, range);
}

void wrench::release() {
  if (beRelease) return;
  projectile::release();  // no pooled name: gives nothing back to the effect pool
  shotrules::giveBackVisual(*this);
}

void wrench::process(float delta) {
  Actor* own = owner.get();
  SkillStage* st = stage();
  if (!own || !st) return release();
  setPosition(own->position);
  st->collisioncheckall(own, arearules::ground(position), range, [&](Actor& foe) { onHit(foe); });
  lifetime -= delta;
  if (lifetime <= 0.0f) release();
}

void wrench::onHit(Actor& foe) {
  SkillStage* st = stage();
  float k = knockback;
  if (isWeponSkill()) {
    Heal();
    if (auto v = st->optionValue(ItemOption::Bleeding))
      foe.abnormals.emplace_back(AbnormalType::BLEEDING, kBleedTerm, (*v)[0], foe.GetMaxHp() * kBleedShare);
    if (auto v = st->optionValue(ItemOption::Knockback)) k *= (*v)[0];
  }
  damage(foe, 1.0f, std::nullopt);
  standardKnockback(foe);
  // Written last, so it replaces any range standardKnockback may have set. A knockback of 2 with
  // an option value of 1.5 gives 3.
  foe.knockbackRange = k;
}
