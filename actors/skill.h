#pragma once
// One skill held by one actor: its cool-down, its script clock squeezed into the cool-down,
// and the end of each cycle reported to the owner.
//
//   skill::services() = {.table = &data.skills, .runner = &runner, .stats = &stats, .Pool = &pool};
//   auto slot = std::make_unique<skill>(101, 1);    // the row's level-1 cool-down and script
//   if (slot->process(owner, delta, isPlayer)) ...  // true in the frame a cycle ends
//   slot->resetLevel(2);                            // a held skill gains a level
//   skill::ResetServices();                         // at stage end, and between tests
//
// Each frame the slot runs its script's due commands (through the runner), moves or turns
// its owner when the script says so, then counts the cool-down. A non-hero slot runs the
// rest of its script at the end of a cycle and starts over; a hero slot is handed over by
// its owner (a fresh slot takes the next cycle, this one finishes its script).
//
// Faults kept from the content: a level outside the row's columns leaves the slot without a
// script (one line per skill and level); the effective cool-down never drops below 1/30 s
// (CoolDown); and the script clock takes at most kMaxClockSteps steps per slot per frame, so
// no cool-down or long frame makes one slot run without bound.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "actors/CoolDown.h"
#include "actors/SkillRunner.h"
#include "actors/equipmentskill.h"
#include "engine/core/BlockRecycler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

class Actor;
class EffectPool;  // the skills library's keyed effect pool
namespace SOTable {
class skills;
}

// What every slot reads and calls; set by the stage (or a test), emptied by ResetServices.
struct SkillServices {
  SOTable::skills* table = nullptr;  // rows by skill id
  ISkillRunner* runner = nullptr;    // scripts, commands and the nearest foe
  const ISkillStats* stats = nullptr;
  EffectPool* Pool = nullptr;
  // Skill id and level pairs already reported as outside their row.
  std::set<std::pair<int32_t, int32_t>> reportedLevels;
  bool clockCapReported = false;
};

class skill {
 public:
  // Script steps of 0.001 s a slot may take in one frame: 20 script seconds, far beyond what
  // a frame (at most 1/3 s) or an end-of-cycle flush of the content needs.
  static constexpr int kMaxClockSteps = 20000;
  static constexpr float kClockStep = 0.001f;

  // The shared hit effects by index.
  static const std::array<std::string_view, 12> commonFx;

  static SkillServices& services();
  static void ResetServices();

  // The projectile stat getters; 0 (and a log line once) while no stat rules are set.
  static float GetSkillSpeed(const SOTable::SkillInfo& info, int32_t level);
  static float GetSkillRange(const SOTable::SkillInfo& info, int32_t level);
  static float GetSkillKnockback(const SOTable::SkillInfo& info, int32_t level);
  static float GetSkillLifeTime(const SOTable::SkillInfo& info, int32_t level);
  static float GetSkillRangeCustom(const SOTable::SkillInfo& info, float baseRange);

  // Reads the row; only an active row takes the level, its cool-down and its script.
  skill(int32_t skillid, int32_t lv);
  // Monsters with skills are made every few frames: their slots are recycled memory.
  static void* operator new(std::size_t n) { return engine::BlockRecycler::take(n); }
  static void operator delete(void* p, std::size_t n) noexcept { engine::BlockRecycler::give(p, n); }
  skill(const skill&) = delete;
  skill& operator=(const skill&) = delete;

  // A new level: its cool-down and script, and the clock from the start.
  void resetLevel(int32_t lv);
  // The clock from the start; everything else stays.
  void Reset();
  // True when there is no script of that name or every command has run.
  bool isEnough() const;
  // Destroys the aim indicator, when there is one.
  void release();
  // One frame of the slot; true exactly in the frames in which the cycle reaches its cool-down.
  bool process(Actor& parent, float delta, bool isPlayer);
  // Runs the due commands of the script for the owner.
  void processScript(Actor& parent);

  // The effective cool-down: castrate x (_castTime - _castTime x castTimeRate), at least 1/30 s.
  float castTime();

  float currentCastTime = 0.0f;
  int32_t id = 0;
  int32_t level = 0;
  float castrate = 1.0f;
  float castTimeRate = 0.0f;
  float _castTime = 0.0f;
  bool isWeponSkill = false;
  int32_t processIdex = 0;
  std::string scriptFilename;
  bool isEnd = false;
  float moving = 0.0f;
  engine::Vector3 movingDirection;
  engine::Vector3 prevViewDir;
  float lastProcessTime = 0.0f;
  bool isSkillEnd = false;
  bool isLockOn = false;
  engine::Handle<engine::GameObject> indicator;
  int32_t processCount = 0;
  // Carries the one log line of a floored cool-down; a slot that replaces another takes the
  // old one's along.
  CoolDown coolDown;

 private:
  void readLevel(const SOTable::SkillInfo& row, int32_t lv);
  const ISkillScript* script() const;

  int clockSteps_ = 0;  // steps taken this frame
};
