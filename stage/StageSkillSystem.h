#pragma once
// Everything a stage needs for its skill slots to act: the stage's side for skills
// (StageSkills), the projectile classes by name, the command runner and the stat rules,
// installed into the slots' shared services for the life of the stage.
//
//   StageSkillSystem skills({.units = &units, .data = &data, .progression = &progression,
//                            .scene = &scene, .playSound = ...});
//   skills.install();               // the slots now run scripts, stats and the effect pool
//   ...                             // at the stage's end, or when it goes out of scope:
//   skills.uninstall();             // the slots' services are reset

#include "skills/ProjectileFactory.h"
#include "skills/SkillScriptRunner.h"
#include "skills/SkillStats.h"
#include "stage/StageSkills.h"

class StageSkillSystem {
 public:
  explicit StageSkillSystem(StageSkills::Parts parts)
      : stage_(parts), runner_(stage_, factory_), stats_(stage_), data_(parts.data) {}
  ~StageSkillSystem() { uninstall(); }
  StageSkillSystem(const StageSkillSystem&) = delete;
  StageSkillSystem& operator=(const StageSkillSystem&) = delete;

  void install();
  void uninstall();

  StageSkills& stage() { return stage_; }
  ProjectileFactory& factory() { return factory_; }
  SkillScriptRunner& runner() { return runner_; }

 private:
  StageSkills stage_;
  ProjectileFactory factory_;
  SkillScriptRunner runner_;
  SkillStats stats_;
  datamanager* data_;
  bool installed_ = false;
};
