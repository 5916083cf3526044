#pragma once
// What an actor reads of the running stage: its character rows, the knockback curve, the
// ground's limits, the difficulty's speed rates, the player's options, passives and DNA,
// the renderer for a row; and what its hits and deaths ask of it: effects, damage numbers,
// the HUD's damage totals, the arena lock, the next boss phase, and for the on-kill
// options the player, its option clocks, the kill count and fields. The stage session
// passes the real one; tests pass a small fake.
//
//   class MyStage : public IActorStage { ... };
//   monster->attach(stage);
//   if (!monster->init(2001, "idle", Direction::L)) return;   // no such row: logged, not created

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "actors/DamageNumber.h"
#include "core/Direction.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "render/ActorRenderer.h"
#include "stage/ItemOptionIds.h"

class Actor;
class IMonsterStage;
namespace SOTable {
struct CharacterInfo;
}
namespace engine {
class AnimationCurve;
}

// The player's option cool-downs that deaths read and set (the player counts them down).
struct PlayerOptionClocks {
  std::array<float, 2> optionsTerm{};  // [0] option 64, [1] option 65
  float optionGenerationTerm = 0.0f;   // option 33's field
  float coolTimeOptionValue = 0.0f;    // gathered by option 23, taken off cool-downs
};

// A damaging field an option leaves where an actor died, owned by the player.
struct FieldRequest {
  std::string_view kind;  // "RadiationFields", "MonsterExplosion", "CircularWaves"
  engine::Vector3 at;
  float range = 0.0f;
  float damageMultiply = 0.0f;
  float duration = 1.0f;
  int32_t type = 1;
  float knockback = 0.0f;
};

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

  // What the on-kill options and colour tweens read; the stage supplies them as its player
  // and HUD come. Until then: no player (options that act on it do nothing), no fields,
  // no kills counted, linear tweens.
  // The player (actor 0), nullptr when there is none or it has left.
  virtual Actor* player() { return nullptr; }
  // What the monster classes ask of the stage (actors/MonsterStage.h); nullptr: their
  // rewards, sounds, gauge and contact with the view are skipped.
  virtual IMonsterStage* monsters() { return nullptr; }
  virtual PlayerOptionClocks* playerClocks() { return nullptr; }
  // Monsters killed in this stage.
  virtual int32_t killCount() const { return 0; }
  // A field at a dead actor's place; it adds itself to the projectiles.
  virtual void createField(const FieldRequest& /*request*/) {}
  // The tween curve of colour overlays (on 0..1); nullptr: linear.
  virtual const engine::AnimationCurve* tweenCurve() const { return nullptr; }

  // A warning about bad table data, written once per text for the life of this stage. A
  // text already said costs no allocation, since some repeat every frame.
  void warnOnce(std::string_view text);

 private:
  std::set<std::string, std::less<>> warned_;
};
