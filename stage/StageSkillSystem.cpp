#include "stage/StageSkillSystem.h"

#include "actors/skill.h"
#include "core/tables/datamanager.h"

void StageSkillSystem::install() {
  SkillServices& s = skill::services();
  s.table = data_ ? &data_->skills : nullptr;
  s.runner = &runner_;
  s.stats = &stats_;
  s.Pool = stage_.effectPool();
  installed_ = true;
}

void StageSkillSystem::uninstall() {
  if (!installed_) return;
  // Only what is still ours: another stage may have installed itself meanwhile.
  if (skill::services().runner == &runner_) skill::ResetServices();
  installed_ = false;
}
