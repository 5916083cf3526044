#pragma once
// What a skill slot (`skill`) needs from the libraries above the actors: the compiled
// scripts and their commands, the nearest foe, the projectile stat rules and the effect pool.
// The skills library fills these; a stage sets them once in `skill::services()` and tests set
// their own (a recording runner), so the slot never asks which stage is running.
//
//   struct MyRunner : ISkillRunner {
//     const ISkillScript* script(const std::string& name) const override;  // nullptr: none
//     void runCommand(skill& slot, Actor& owner, const ISkillScript& s, size_t i) override;
//     Actor* findNearActor(const Actor& owner) override;
//   };
//   skill::services().runner = &runner;   // and .table, .stats, .Pool
//
// The slot owns the script clock (which command is due, file order, the step cap); the
// runner only carries out the one command it is handed.

#include <cstddef>
#include <cstdint>
#include <string>

class Actor;
class skill;
namespace SOTable {
struct SkillInfo;
}

// A compiled script as the slot steps through it: its commands' times in file order.
// The skills library's compiled script implements it.
class ISkillScript {
 public:
  virtual ~ISkillScript() = default;
  virtual size_t commandCount() const = 0;
  // Script seconds of command i (i < commandCount()).
  virtual float commandTime(size_t i) const = 0;
};

class ISkillRunner {
 public:
  virtual ~ISkillRunner() = default;
  // The compiled script of that name (the data manager's), nullptr when there is none.
  virtual const ISkillScript* script(const std::string& name) const = 0;
  // Carries out command `index` of `script` for the slot's owner; a kind it does not know is
  // passed over.
  virtual void runCommand(skill& slot, Actor& owner, const ISkillScript& script, size_t index) = 0;
  // The owner's nearest foe (the unit registry's rule), nullptr when there is none.
  virtual Actor* findNearActor(const Actor& owner) = 0;
};

// The projectile stat rules of the hero's and the pet's skills, read at the level given.
class ISkillStats {
 public:
  virtual ~ISkillStats() = default;
  virtual float GetSkillSpeed(const SOTable::SkillInfo& info, int32_t level) const = 0;
  virtual float GetSkillRange(const SOTable::SkillInfo& info, int32_t level) const = 0;
  virtual float GetSkillKnockback(const SOTable::SkillInfo& info, int32_t level) const = 0;
  virtual float GetSkillLifeTime(const SOTable::SkillInfo& info, int32_t level) const = 0;
  virtual float GetSkillRangeCustom(const SOTable::SkillInfo& info, float baseRange) const = 0;
};
