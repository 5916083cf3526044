#pragma once
// What an actor reads of the running stage: its character rows, the knockback curve, the
// ground's limits, the difficulty's speed rates, the player's options, passives and DNA,
// the renderer for a row; and what its hits and deaths ask of it: effects, damage numbers,
// the HUD's damage totals, the arena lock and the next boss phase. The stage session passes the real one;
// tests pass a small fake.
//
//   class MyStage : public IActorStage { ... };
//   monster->attach(stage);
//   if (!monster->init(2001, "idle", Direction::L)) return;   // no such row: logged, not created

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "actors/DamageNumber.h"
#include "core/Direction.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "render/ActorRenderer.h"
#include "stage/ItemOptionIds.h"

class Actor;
namespace SOTable {
struct CharacterInfo;
}
namespace engine {
class AnimationCurve;
}

// The stage ground's limits; a side holds only while its flag is set.
struct WorldLimits {
  float leftlimit = 0.0f, rightlimit = 0.0f, toplimit = 0.0f, bottomlimit = 0.0f;
  bool isLeftlimit = false, isRightlimit = false, isToplimit = false, isBottomlimit = false;
};

class IActorStage {
 public:
  virtual ~IActorStage() = default;
  // nullptr when the table has no such row.
  virtual const SOTable::CharacterInfo* characterRow(int32_t id) const = 0;
  // "Tables/KnockBack"; nullptr when it did not load.
  virtual const engine::AnimationCurve* knockbackCurve() const = 0;
  virtual WorldLimits limits() const = 0;
  virtual float enemySpeedUpRate() const = 0;
  virtual float playerSpeedDownRate() const = 0;
  // The DNA state's move-speed bonus.
  virtual float moveSpeed() const = 0;
  // The values of an option the player holds, nothing when it is not held.
  virtual std::optional<OptionValues> optionValue(int32_t id) const = 0;
  // A passive skill's number at its equipped level (option 28 included), 0 when not equipped.
  virtual float passiveValue(int32_t id) const = 0;
  // The renderer for a row, set to the clip and facing; nullptr when none can be made.
  virtual std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo& row,
                                                      std::string_view action, Direction direction) = 0;

  // A uniform number in [0, 1].
  virtual float random01() = 0;
  // The DNA state's critical chance.
  virtual float dnaCritical() const = 0;
  // The player's attack (actor 0), which colours damage numbers.
  virtual float playerAttack() const = 0;
  virtual engine::Vector3 cameraPosition() const = 0;
  // An effect from the pool at the point for `life` seconds; an unknown name shows nothing.
  virtual void playEffect(std::string_view name, engine::Vector3 at, float life) = 0;
  // A pooled damage number at the point (it returns itself after a second). A death mark
  // has no text.
  virtual void showDamageNumber(engine::Vector3 at, EDamageFxType kind, std::string_view text,
                                engine::Color labelColor) = 0;
  // The HUD's damage totals per skill.
  virtual void CalculateDamage(int32_t skillId, float damage) = 0;
  // Keeps the boss arena closed.
  virtual void lockArena() = 0;
  // A new actor of the class a row's Pattern names; nullptr (logged) for an unknown name.
  virtual std::unique_ptr<Actor> createActor(std::string_view className) = 0;
  // Hands a new actor to the registry.
  virtual Actor& insertActor(std::unique_ptr<Actor> actor) = 0;
};
