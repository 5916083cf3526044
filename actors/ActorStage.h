#pragma once
// What an actor reads of the running stage: its character rows, the knockback curve, the
// ground's limits, the difficulty's speed rates, the player's options and passives, and the
// renderer for a row. The stage session passes the real one; tests pass a small fake.
//
//   class MyStage : public IActorStage { ... };
//   monster->attach(stage);
//   if (!monster->init(2001, "idle", Direction::L)) return;   // no such row: logged, not created

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/Direction.h"
#include "render/ActorRenderer.h"
#include "stage/ItemOptionIds.h"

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
  virtual std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo& row, std::string_view action,
                                                      Direction direction) = 0;
};
