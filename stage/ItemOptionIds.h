#pragma once
// The stage's modifier vocabulary: one integer id per effect of an equipment option or a
// passive skill, each with up to three numbers (value 0, 1 and 2).
//
//   const IngamePlayerInfo& info = ...;
//   if (auto v = info.getOptionValue(ItemOption::Explosion)) radius = (*v)[0];
//   float p = info.getPassiveValue(PassiveSkill::ProjectileSpeed);   // 0 when not learnt
//
// An option is in force at most once; two worn items with the same id keep the larger of
// each number, never the sum (ItemOptionList). Test presence before reading: an id not in
// force has no values. "Whole" below means the value truncated toward zero; "every n kills"
// means on a kill after which the stage's kill count is a multiple of n.
//
// Weapon-skill projectiles take only what their hit rules read: options 3 (knockback) and
// 8 (damage factor) are not applied to them, option 6 is the lifetime factor applied once
// (inside the skill lifetime, never again on the projectile), and option 12 on a hit is the
// turn by a random angle in [-30, 30] degrees only.

#include <array>
#include <cstdint>

// Value 0, value 1 and value 2 of an option in force.
using OptionValues = std::array<float, 3>;

namespace ItemOption {
// An AttackUp buff of value 0 for the rest of the stage per occurrence; never in the list.
inline constexpr int32_t AttackBuff = 1;
// Weapon-skill hits bleed: value 2 x max health every value 1 s for value 0 s.
inline constexpr int32_t Bleeding = 2;
// Knockback x value 0 (not applied to weapon-skill projectiles, see above).
inline constexpr int32_t Knockback = 3;
// Weapon script variant: block of five scripts selected by whole value 0.
inline constexpr int32_t ScriptVariant = 4;
// Weapon-skill hits on a foe behind the shooter: damage x max(value 0, 1).
inline constexpr int32_t BehindBonus = 5;
// Lifetime of the player's skill objects x value 0, applied once.
inline constexpr int32_t LifetimeFactor = 6;
// A hit explodes: every foe within radius value 0 takes the shot's damage.
inline constexpr int32_t Explosion = 7;
// Damage factor + value 0 (not applied to weapon-skill projectiles, see above).
inline constexpr int32_t DamageFactor = 8;
// The weapon skill's level is raised to whole value 0 when lower.
inline constexpr int32_t WeaponSkillLevel = 9;
// Script variant; a lightning spark's hit also releases three lightning balls.
inline constexpr int32_t LightningBalls = 10;
// Weapon skill cast rate factor = 1 - value 0.
inline constexpr int32_t WeaponCastRate = 11;
// Script variant; bullets turn by a random angle in [-30, 30] degrees after a hit.
inline constexpr int32_t TurnOnHit = 12;
// Weapon-skill bullets pierce.
inline constexpr int32_t Pierce = 13;
// Script variants only.
inline constexpr int32_t ScriptVariant14 = 14;
inline constexpr int32_t ScriptVariant15 = 15;
// Once per attack, a hit heals the shooter by value 0 x its max health (capped).
inline constexpr int32_t HealOnHit = 16;
// Every skill's cast rate factor = 1 - value 0 (takes precedence over 11).
inline constexpr int32_t CastRate = 17;
inline constexpr int32_t ScriptVariant18 = 18;
inline constexpr int32_t ScriptVariant19 = 19;
// Elite or boss death: Brave AttackUp of value 0 for the rest of the stage.
inline constexpr int32_t BraveAttack = 20;
// Bonus value 0 for the first (21) or the last filled (22) passive slot.
inline constexpr int32_t FirstPassiveBonus = 21;
inline constexpr int32_t LastPassiveBonus = 22;
// Every whole value 0 kills: cooldown bonus + value 1, capped at value 2.
inline constexpr int32_t KillCooldown = 23;
// Fields made with the equipment: radiation (radius value 0, damage factor value 1),
// slowing zone (radius value 0, factor value 1), flame shoes (flames last value 0 s,
// damage factor value 1).
inline constexpr int32_t RadiationField = 24;
inline constexpr int32_t SlowZone = 25;
// Damage to non-player actors by the target's health share: full x (1 + value 0);
// [0.7, 1) x (1 + value 1); [0.4, 0.7) x (1 + value 2).
inline constexpr int32_t HealthShareDamage = 26;
// Damage to non-player actors x (1 + value 0).
inline constexpr int32_t DamageUp = 27;
// Value 0 is added to every passive skill's number except 309 and 311.
inline constexpr int32_t PassiveBonus = 28;
// Damage to bosses and elites x (1 + value 0).
inline constexpr int32_t BossDamage = 29;
// A death leaves a "MonsterExplosion" field: radius value 0, damage factor value 1.
inline constexpr int32_t DeathExplosion = 30;
// Damage to monsters doubled with chance value 0.
inline constexpr int32_t DoubleDamage = 31;
// Hits bleed with chance value 0: value 2 x max health every 0.5 s for value 1 s.
inline constexpr int32_t BleedChance = 32;
// A death leaves a radiation field (radius value 0, factor value 1), once per 20 s.
inline constexpr int32_t DeathRadiation = 33;
// Hits on monsters kill outright with chance value 0.
inline constexpr int32_t InstantKill = 35;
// Every whole value 0 kills: attack rate + value 1, capped at value 2.
inline constexpr int32_t KillAttack = 36;
// Attack x (1 + value 0) while health is at least half.
inline constexpr int32_t HealthyAttack = 37;
// Critical hits with chance value 0: damage doubled.
inline constexpr int32_t Critical = 38;
// Max health x (1 + value 0).
inline constexpr int32_t MaxHealth = 39;
// Elite or boss death: Brave Heal of value 1 x max health every value 0 s.
inline constexpr int32_t BraveHeal = 40;
// One revive per stage: health = value 0 x max.
inline constexpr int32_t Revive = 41;
// One revive per stage: health value 0 x max, AttackUp value 1, SpeedUp value 2.
inline constexpr int32_t ReviveStrong = 42;
// Monster shots that hit: damage factor value 0 x the hits so far.
inline constexpr int32_t ShotDamageCount = 43;
// With 43, each such hit makes a wave (radius value 0, knockback value 1).
inline constexpr int32_t ShotWave = 44;
// Taking damage makes a wave: radius value 0, damage factor value 1, knockback value 2.
inline constexpr int32_t HurtWave = 45;
// Passive 305's repair heals x (1 + value 0).
inline constexpr int32_t RepairBonus = 46;
// Every whole value 0 kills: heal value 1 x max health.
inline constexpr int32_t KillHeal = 47;
// On a revive by 41 or 42: AttackUp value 1, SpeedUp value 2.
inline constexpr int32_t ReviveBuff = 48;
// On a revive by 41 or 42: whole value 0 further revives, once.
inline constexpr int32_t ExtraRevives = 49;
// Elite or boss death: a wave (radius value 0, damage factor value 1, knockback value 2).
inline constexpr int32_t BossDeathWave = 50;
// With 50: SpeedUp value 1 and CoolTimeDown value 2, for value 0 s.
inline constexpr int32_t BossDeathRush = 51;
// Speed x (1 + value 1) while the health share is at least value 0.
inline constexpr int32_t HealthySpeed = 52;
// Each meat pickup: heal share + value 0, up to 0.2 + value 1.
inline constexpr int32_t MeatHeal = 54;
// Each meat pickup: speed bonus + value 0, up to value 1.
inline constexpr int32_t MeatSpeed = 55;
// Health rose since the last frame: a wave (radius value 0, damage factor value 1).
inline constexpr int32_t HealWave = 56;
// Damage of damaging fields x (1 + value 0).
inline constexpr int32_t FieldDamage = 57;
// Every whole value 0 kills: a shield.
inline constexpr int32_t KillShield = 58;
// The shield breaks: invincible for value 0 s.
inline constexpr int32_t ShieldBreakGuard = 59;
// When hit: invincible for value 0 s, at most once every value 1 s.
inline constexpr int32_t HitGuard = 60;
// Elite or boss death: Brave SpeedUp of value 0.
inline constexpr int32_t BraveSpeed = 62;
// A merging Brave buff also switches on CoolTimeDown with the same value.
inline constexpr int32_t BraveCooldown = 63;
// When hit: DamgeDown value 1 for value 0 s, at most once every value 2 s.
inline constexpr int32_t HitArmor = 64;
// A death: AttackUp value 1 for value 0 s, at most once every value 2 s.
inline constexpr int32_t KillFrenzy = 65;
// Speed + value 0.
inline constexpr int32_t SpeedUp = 66;
// Every value 0 s of movement: heal value 1 x max health.
inline constexpr int32_t MovingHeal = 67;
// Every value 0 s of movement: a radiation field (radius value 0, factor value 1).
inline constexpr int32_t MovingRadiation = 68;
// A field is created: SpeedUp value 1 for value 0 s.
inline constexpr int32_t FieldSpeed = 69;
// Every whole value 0 kills: SpeedUp value 2 for value 1 s.
inline constexpr int32_t KillSpeed = 70;
// Flame shoes: see 24.
inline constexpr int32_t FlameShoes = 72;
// 34, 53, 61 and 71 have no effect.

// The script options of a weapon row: each selects the weapon skill's script block.
inline constexpr std::array<int32_t, 7> kScriptOptions{4, 10, 12, 14, 15, 18, 19};
constexpr bool isScriptOption(int32_t id) {
  for (int32_t s : kScriptOptions)
    if (s == id) return true;
  return false;
}
}  // namespace ItemOption

namespace PassiveSkill {
// The number of a passive is passivevalue[level - 1] of its row, plus value 0 of option 28
// for all but 309 and 311.
inline constexpr int32_t MaxHealth = 301;        // + number x base health
inline constexpr int32_t Speed = 302;            // + number x base speed
inline constexpr int32_t ProjectileSpeed = 303;  // x (1 + number)
inline constexpr int32_t Magnet = 304;           // pickups fly within 1 + number
inline constexpr int32_t Repair = 305;           // heal number x max health every cooltime
inline constexpr int32_t Attack = 306;           // + number x base attack
inline constexpr int32_t CastTime = 307;         // cast time rate = number
inline constexpr int32_t Range = 308;            // range and knockback x (1 + number)
inline constexpr int32_t GoldBonus = 309;        // addMoneyRate = number (no option 28)
inline constexpr int32_t DamageTaken = 310;      // damage taken x (1 - number)
inline constexpr int32_t ExpBonus = 311;         // addExpRate = number (no option 28)
inline constexpr int32_t Lifetime = 312;         // skill objects' lifetime x (1 + number)
}  // namespace PassiveSkill

// Kinds of a buff on an actor, as bits of one int: a buff may hold several.
namespace BuffType {
inline constexpr int32_t AttackUp = 1;
inline constexpr int32_t SpeedUp = 2;
inline constexpr int32_t CoolTimeDown = 4;
inline constexpr int32_t Heal = 8;
inline constexpr int32_t AttackIgnore = 16;
inline constexpr int32_t DamgeDown = 32;
inline constexpr int32_t Brave = 0x10000;
}  // namespace BuffType
