#pragma once
// One line of a stage's wave script: a timed spawn line, a boss line or a named event.
//
//   engine::Random random(seed);
//   std::string why;
//   std::optional<Wave> w = Wave::FromTokens({"10", "40", "2", "1", "2001", "100"}, random, why);
//   if (!w) { log the file, the line and `why`; skip the line }
//
// Tokens are those of WaveScript's cutting (not trimmed): numbers may carry blanks around
// them, type names, "PlayAnimation" and file names are taken exactly. The draw table of a
// spawn definition is filled through the random service, so a seeded run replays. A line
// the shapes below do not fit is refused with a reason and nothing half-made escapes.
//
//   start, end, interval, n, id1..idn, w1..wn [, count [, x, z, spread]]   spawn line
//   start, end, interval, 1, id, (weight, unread) [, count [, x, z, spread]]
//   start, NORMAL, interval, <spawn definition>                          instant spawn line
//   start, FIRSTBOSS|SECONDBOSS|THIRDBOSS, <spawn definition, size before count>
//   start, end, PlayAnimation, ground object name, clip name
//   start, ADDONMAP|WARPMAP, ground file name
//   start, MOVETO, x, z [, speed factor]
//   start, MONSTER_WAVE|USEBOMB|USEMAGNET|DDIYONG

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector3.h"

class Wave {
 public:
  enum class Type {
    NORMAL = 0,
    MONSTER_WAVE = 1,
    FIRSTBOSS = 2,
    SECONDBOSS = 3,
    THIRDBOSS = 4,
    ADDONMAP = 5,
    USEBOMB = 6,
    USEMAGNET = 7,
    MOVETO = 8,
    WARPMAP = 9,
    PLAYANYMATION = 10,
    DDIYONG = 11,
  };

  static constexpr int kRateSlots = 100;
  // An arena wider than this would be far beyond any view; a size outside 1..this is refused
  // because the arena keeps a cell table of size x size entries.
  static constexpr int32_t kMaxArenaSize = 100;
  // An instant line ignores the actor cap, so its count alone bounds the step: a count above
  // this (beyond the cap itself) is refused rather than made.
  static constexpr int32_t kMaxWaveCount = 1000;

  // The name a script spells for a type ("FIRSTBOSS"), and back; nothing for other text.
  static const char* typeName(Type type);
  static std::optional<Type> typeOf(std::string_view name);

  // Parses one line's tokens; on refusal returns nothing and says why in `why`.
  static std::optional<Wave> FromTokens(std::span<const std::string> tokens, engine::IRandom& random,
                                        std::string& why);

  // Puts `id` in the first empty slot at or after `slot`, wrapping from the last slot to the
  // first; with every slot taken the id is dropped. A slot outside the table starts at 0.
  void insertEnemyRate(int slot, int32_t id);

  bool isBoss() const {
    return type == Type::FIRSTBOSS || type == Type::SECONDBOSS || type == Type::THIRDBOSS;
  }
  // A line with a spawn definition (spawn lines and boss lines).
  bool spawns() const { return type == Type::NORMAL || isBoss(); }

  float startTime = 0.0f;
  float endTime = 0.0f;
  Type type = Type::NORMAL;
  float waveTime = 0.0f;  // seconds between two spawn steps
  int32_t waveCount = 1;  // monsters per spawn step
  std::vector<int32_t> enemyIds;
  std::array<int32_t, kRateSlots> enemyRate = emptyRate();  // a character id per slot, or -1
  int32_t width = 10;                                       // boss arena, in cells
  int32_t height = 20;
  std::string mapfilename;
  // A spawn line's fixed point as (x, z, spread) in x, y and z; a walk's target as (x, 0, z).
  engine::Vector3 position;
  bool isPositionUse = false;
  std::string prefabName;
  std::string clipName;
  float rate = 1.0f;  // speed factor of a walk

  int sourceLine = 0;  // 1-based line of the script it came from, for messages; 0 when unknown

 private:
  static constexpr std::array<int32_t, kRateSlots> emptyRate() {
    std::array<int32_t, kRateSlots> slots{};
    slots.fill(-1);
    return slots;
  }
};
