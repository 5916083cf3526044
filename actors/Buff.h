#pragma once
// A timed modifier on an actor (in practice always the player): attack up, speed up,
// cool-down down, a periodic heal, a damage cut, or several of these merged.
//
//   actor.insertBuff(BuffType::AttackUp, -1, 5.0f, 0.2f);   // +20 % attack for 5 s
//   actor.FindBuff(BuffType::AttackUp, [&](Buff& b) { bonus += b.values[0]; });
//   for (...) if (!buff.process(actor, delta)) remove it;    // the player's own frame
//
// One value per kind, at `getTypeIndex` of that kind. A type above 65535 carries the Brave
// bit: all brave buffs of an actor merge into one, which the player's next hit removes.

#include <array>
#include <cstdint>

class Actor;

struct Buff {
  float duration = 0.0f;  // below 0: never expires
  float ElpaedTime = 0.0f;
  float termduration = 0.0f;  // interval of the heal
  float termElpaedTime = 0.0f;
  int32_t type = 0;  // BuffType bits
  std::array<float, 6> values{};

  Buff(int32_t type_, float termduration_, float duration_, float value);

  // The value index of the highest-priority kind present: DamgeDown 5, AttackIgnore 4,
  // Heal 3, CoolTimeDown 2, SpeedUp 1, else 0 (AttackUp).
  static int getTypeIndex(int32_t type);
  bool isBrave() const { return type > 0xFFFF; }

  // One frame: the heal tick (capped at the owner's maximum, none for a dead owner), then
  // the age. False once it has run out.
  bool process(Actor& owner, float delta);
};
