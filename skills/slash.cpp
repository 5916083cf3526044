/*
 * Moves a slash straight ahead and hurts the foes its ground circle touches. process advances it
 * and passes each touched foe to onHit. enemyLst remembers them for the slash's whole life, so a
 * later overlap does nothing.
 */
#include "skills/slash.h"

#include "actors/abnormal.h"
#include "engine/core/Transform.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

namespace {
constexpr float kBleedTerm = 0.5f;
constexpr float kBleedShare = 0.01f;  // of the foe's max hp per tick
}  // namespace

void slash::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir, int32_t skillID,
                 int32_t level) {
  filename = "slashshot";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) {
    t->LookAt(position + direction);
    t->localScale = Vector3(range, range, range);
  }
}

void slash::process(float delta) {
  setPosition(position + direction * speed * delta);
  Actor* own = owner.get();
  if (!own || !stage()) {
    release();
    return;
  }
  stage()->collisioncheckall(own, Vector3(position.x, 0.0f, position.z), range, [&](Actor& foe) { onHit(foe); });
  // Life is taken off after the collision call, so the slash still hits in the frame it ends.
  lifetime -= delta;
  if (lifetime <= 0.0f) release();
}

void slash::onHit(Actor& foe) {
  if (shotrules::inList(enemyLst, foe)) return;
  float m = 1.0f;
  if (_isWeponSkill) {
    m = behindBonus(foe, m);
    turnOnHit();  // the visual keeps its facing
    // A foe with 500 max hp gets 5 per tick. stage() needs no check here because process returns
    // early without one.
    if (auto bleed = stage()->optionValue(ItemOption::Bleeding))
      foe.abnormals.emplace_back(AbnormalType::BLEEDING, kBleedTerm, (*bleed)[0], foe.GetMaxHp() * kBleedShare);
    Heal();
  }
  damage(foe, m, "hit");
  shotrules::push(*this, foe);
  enemyLst.push_back(foe.handle());
}
