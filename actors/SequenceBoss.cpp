/*
 * Takes the boss from its appear wait through a chase to the shrink after death, mirroring its hit
 * points into the stage's gauge. Hits pass a gate of their own before the base actor applies them.
 * Death pays its rewards at once in Ondead, while the arena is unlocked later, from the frame
 * step.
 */
#include "actors/SequenceBoss.h"

#include "actors/ActorStage.h"
#include "actors/EliteBoss.h"
#include "actors/MonsterStage.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

bool SequenceBoss::init(Vector3 pos, int32_t characterID, std::string_view action, Direction facing) {
  if (!BaseMonster::init(pos, characterID, action, facing)) return false;
  if (IMonsterStage* ms = monsterStage()) {
    ms->placeEffect("crosshair", pos + Vector3(0.0f, 0.01f, 0.0f), 3.5f);
    ms->SetBossHp(maxhp > 0.0f ? hp / maxhp : 0.0f);
    ms->SetBossHpVisible(true);
  }
  appearTime = 0.0f;
  return true;
}

void SequenceBoss::processAction(float delta) {
  if (appearTime < kAppearTime) {
    appearTime += delta;
    // OnDamage turns hits away while the action is "appear", so leaving that clip also ends the
    // protection.
    if (appearTime >= kAppearTime) setAction(baseActions[0]);
    return;
  }
  // deathTime keeps its starting -1 (the death does not reset it): a 1.2 s shrink.
  if (isAction(baseActions[2]) && deathTime + delta >= kShrinkTime) {
    // Tested ahead of deathShrink, with this frame's delta added by hand, because that call can
    // end the frame.
    if (IMonsterStage* ms = monsterStage()) ms->unlockArena();
  }
  if (deathShrink(delta)) return;
  if (hitShrink(delta)) return;
  firstFacing();
  if (skillCycle(delta, false)) return;
  if (attackClipWait()) return;
  chaseSetUp();
  faceAndChase(delta, kZStep);
}

void SequenceBoss::OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color,
                            int32_t skillId, bool /*IgnoreAction*/) {
  if (damageTime > 0.0f || isAction("appear")) return;
  if (IActorStage* s = stage()) {
    // An option value of 0.2 turns 100 damage into 120.
    if (auto v = s->optionValue(ItemOption::BossDamage)) damage += damage * (*v)[0];
  }
  damageTime = EliteBoss::kHitGate;
  Actor::OnDamage(damage, effect, color, skillId, true);
  // Read after the base call so the gauge shows what the hit left; a maxhp of 0 gives an empty
  // gauge, not a division by zero.
  if (IMonsterStage* ms = monsterStage()) ms->SetBossHp(maxhp > 0.0f ? hp / maxhp : 0.0f);
}

void SequenceBoss::Ondead(bool /*hasEffect*/) {
  if (isAction(baseActions[2])) return;
  EliteBossBossDeadCheck();
  if (IMonsterStage* ms = monsterStage()) {
    ms->SetBossHpVisible(false);
    ms->PlayBgm(ms->stageBgm());
    ms->addBossKill();
    ms->generateShield();
    ms->AllBarricadeDead();
    if (ms->wavesLeft() > 0) ms->dropSkillBox(0, position);
    const int32_t n = randomInt(0, 2);
    for (int32_t i = 0; i < n; ++i) ms->dropSkillBox(1, position);
  }
  Actor::Ondead(true);
}
