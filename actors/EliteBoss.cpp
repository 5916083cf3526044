/*
 * Runs the elite's frame as a chain in which the first step that applies ends it: the fade, the
 * clip of baseActions[3], skills, the attack wait, then the chase. Hits and deaths pass a gate
 * here before the base class handles them.
 */
#include "actors/EliteBoss.h"

#include "actors/ActorStage.h"
#include "actors/MonsterStage.h"
#include "stage/ItemOptionIds.h"

void EliteBoss::processAction(float delta) {
  if (isAction(baseActions[2])) {
    colors[3] -= delta;
    if (colors[3] > 0.0f) return;
    colors[3] = 0.0f;
    beRelease = true;
    return;
  }
  if (isAction(baseActions[3])) {
    if (!clipEnded()) return;
    // No return here: the same frame goes on to skills and the chase.
    setAction(baseActions[0]);
  }
  if (skillCycle(delta, false)) return;
  if (attackClipWait()) return;
  chaseSetUp();
  faceAndChase(delta, kZStep);
}

void EliteBoss::OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color,
                         int32_t skillId, bool /*IgnoreAction*/) {
  if (damageTime > 0.0f) return;
  if (IActorStage* s = stage()) {
    // An option value of 0.2 turns 100 damage into 120.
    if (auto v = s->optionValue(ItemOption::BossDamage)) damage += damage * (*v)[0];
  }
  damageTime = kHitGate;
  Actor::OnDamage(damage, effect, color, skillId, true);
}

void EliteBoss::Ondead(bool hasEffect) {
  // Keeps a further call during the fade from counting the kill and dropping the box again.
  if (isAction(baseActions[2])) return;
  EliteBossBossDeadCheck();
  IMonsterStage* ms = monsterStage();
  if (ms) {
    ms->addKill();
    ms->generateShield();
  }
  Actor::Ondead(hasEffect);
  if (ms) ms->dropSkillBox(0, position + engine::Vector3(0.0f, 0.0f, -0.1f));
}
