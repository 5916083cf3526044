/*
 * Stores a buff's value under one kind, then heals the owner at intervals and ages the buff frame
 * by frame.
 */
#include "actors/Buff.h"

#include "actors/Actor.h"
#include "stage/ItemOptionIds.h"

Buff::Buff(int32_t type_, float termduration_, float duration_, float value)
    : duration(duration_), termduration(termduration_), type(type_) {
  // Only the highest-priority kind gets the value: Heal with SpeedUp fills values[3] and leaves
  // values[1] at 0.
  values[static_cast<size_t>(getTypeIndex(type_))] = value;
}

int Buff::getTypeIndex(int32_t type) {
  if (type & BuffType::DamgeDown) return 5;
  if (type & BuffType::AttackIgnore) return 4;
  if (type & BuffType::Heal) return 3;
  if (type & BuffType::CoolTimeDown) return 2;
  if (type & BuffType::SpeedUp) return 1;
  return 0;
}

bool Buff::process(Actor& owner, float delta) {
  termElpaedTime += delta;
  if ((type & BuffType::Heal) && termElpaedTime >= termduration) {
    // A dead owner stays dead: only a revive brings hit points back.
    if (owner.hp > 0.0f) {
      const float max = owner.GetMaxHp();
      float next = owner.hp + max * values[static_cast<size_t>(getTypeIndex(type))];
      if (next > max) next = max;
      owner.setHp(next);
    }
    termElpaedTime = 0.0f;  // the time past the interval is dropped
  }
  // The heal comes before the age test, so a tick due on the buff's last frame still counts.
  if (duration < 0.0f) return true;
  ElpaedTime += delta;
  return ElpaedTime < duration;
}
