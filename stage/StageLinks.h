#pragma once
// What the in-stage progression and the equipment refresh ask of the rest of the game:
// the player state's worn items and DNA values, the actors and the stage HUD. The stage
// mode passes the real ones; tests pass recording fakes.
//
//   class MyActors : public IStageActors { ... };
//   IngamePlayerInfo info(tables, random, playerState, actors, hud);

#include <cstdint>
#include <optional>
#include <string>

class IngamePlayerInfo;

// One worn equipment item as the player state holds it; the grade is the server's and may
// lie outside the grades the tables know.
struct WornItem {
  int32_t id = 0;
  int32_t grade = 0;
  int32_t level = 1;
};

// Equipment slots in the player state's order: Weapon, Necklace, Gloves, Armor, Pants, Shoes.
inline constexpr int kWornPartsCount = 6;
inline constexpr int kWeaponPart = 0;

class IStagePlayerState {
 public:
  virtual ~IStagePlayerState() = default;
  // The item worn in a part (0 to 5), or nothing for an empty part.
  virtual std::optional<WornItem> wornItem(int part) const = 0;
  // The DNA share of the maximum health healed on each level-up.
  virtual float levelUpHeal() const = 0;
};

// Actor 0 is the player, actor 1 the pet.
inline constexpr int kPlayerActor = 0;
inline constexpr int kPetActor = 1;

class IStageActors {
 public:
  virtual ~IStageActors() = default;
  // False when the stage has no such actor (yet); the other calls then do nothing.
  virtual bool hasActor(int actor) const = 0;
  virtual float hp(int actor) const = 0;
  virtual float maxhp(int actor) const = 0;
  virtual void setHp(int actor, float hp) = 0;
  // Gives the actor the skill at the level, or raises it to the level.
  virtual void EquipmentSkill(int actor, int32_t skillId, int32_t level) = 0;
  virtual void ReleaseAllSkill(int actor) = 0;
};

class IStageHud {
 public:
  virtual ~IStageHud() = default;
  // Level-ups still to choose a skill for.
  virtual void setLevelupCount(int count) = 0;
  // Opens the level-up skill choice, which pauses the stage and offers cards per level.
  virtual void OnSkillSelect(IngamePlayerInfo& info) = 0;
};

// The permanent fields the equipment makes around the player.
enum class OptionField { Radiation, SlowZone, FlameShoes };

// What the equipment refresh does to the player actor.
class IEquipmentPlayer {
 public:
  virtual ~IEquipmentPlayer() = default;
  virtual void clearBuffs() = 0;
  virtual void insertBuff(int32_t type, float interval, float duration, float value) = 0;
  // The level of the player's skill, 0 when the player does not hold it.
  virtual int32_t skillLevel(int32_t skillId) const = 0;
  // Marks the skill as the weapon skill at the level, running the script (empty: the
  // script it has).
  virtual void setWeaponSkill(int32_t skillId, int32_t level, const std::string& script) = 0;
  virtual void createField(OptionField field, float value0, float value1) = 0;
};
