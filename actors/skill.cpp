/*
 * Drives skill slots from table rows and one shared set of services, which must be set before a
 * slot is built. The constructor and resetLevel both take cool-down and script name through
 * readLevel; the script itself is looked up by name at each use, so a slot without one still
 * counts time. Each frame, process runs due commands first, then movement, lock-on and the
 * indicator, so these see what a command has just changed, and counts the time last.
 */
#include "actors/skill.h"

#include <cmath>

#include "actors/Actor.h"
#include "core/gameSetting.h"
#include "core/tables/skills.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

const std::array<std::string_view, 12> skill::commonFx = {"hit",
                                                          "BombardmentPager_hit",
                                                          "Motar_hit",
                                                          "hit",
                                                          "TeslagunHit",
                                                          "KickedTrashcan_hit",
                                                          "ShotgunBulletExplosion1",
                                                          "ShotgunBulletExplosion2",
                                                          "Shield",
                                                          "Shield_flick",
                                                          "RocketLauncher_hit",
                                                          "Boss04/boss04_Phase1_hit"};

namespace {

SkillServices& slot() {
  static SkillServices s;
  return s;
}

// Without stat rules a projectile would read garbage; it reads 0, said once.
const ISkillStats* statsOrReport() {
  SkillServices& s = slot();
  if (!s.stats) {
    // This flag outlives ResetServices, unlike the report marks kept in SkillServices, so the line
    // appears once per program run.
    static bool reported = false;
    if (!reported) engine::log::error("skill: no projectile stat rules are set; stats read 0");
    reported = true;
  }
  return s.stats;
}

// Faces the ground direction (x, z) about the vertical axis only.
void face(Actor& a, Vector3 v) { a.faceYaw(facingYaw(v.x, v.z)); }

}  // namespace

SkillServices& skill::services() { return slot(); }
void skill::ResetServices() { slot() = SkillServices{}; }

float skill::GetSkillSpeed(const SOTable::SkillInfo& info, int32_t lv) {
  const ISkillStats* s = statsOrReport();
  return s ? s->GetSkillSpeed(info, lv) : 0.0f;
}
float skill::GetSkillRange(const SOTable::SkillInfo& info, int32_t lv) {
  const ISkillStats* s = statsOrReport();
  return s ? s->GetSkillRange(info, lv) : 0.0f;
}
float skill::GetSkillKnockback(const SOTable::SkillInfo& info, int32_t lv) {
  const ISkillStats* s = statsOrReport();
  return s ? s->GetSkillKnockback(info, lv) : 0.0f;
}
float skill::GetSkillLifeTime(const SOTable::SkillInfo& info, int32_t lv) {
  const ISkillStats* s = statsOrReport();
  return s ? s->GetSkillLifeTime(info, lv) : 0.0f;
}
float skill::GetSkillRangeCustom(const SOTable::SkillInfo& info, float baseRange) {
  const ISkillStats* s = statsOrReport();
  return s ? s->GetSkillRangeCustom(info, baseRange) : 0.0f;
}

skill::skill(int32_t skillid, int32_t lv) : id(skillid) {
  SkillServices& s = slot();
  const SOTable::SkillInfo* row = s.table ? s.table->GetSkillInfo(skillid) : nullptr;
  if (!row) {
    if (s.reportedLevels.insert({skillid, lv}).second)
      engine::log::warning("skill ", skillid, ": no row in the skills table; the slot has no script");
    return;
  }
  // Any other type keeps level 0, no cool-down and no script; only the id is set.
  if (row->skillType != SOTable::SkillInfo::eType::Active) return;
  processIdex = 0;
  readLevel(*row, lv);
}

void skill::readLevel(const SOTable::SkillInfo& row, int32_t lv) {
  level = lv;
  const size_t cools = row.cooltime.size();
  const size_t scripts = row.scriptfilename.size();
  // Levels count from 1 and columns from 0, and both columns must exist. With 5 cool-downs and 3
  // scripts, level 4 keeps the fourth cool-down but gets no script, and level 6 gets a cool-down
  // of 0.
  if (lv >= 1 && static_cast<size_t>(lv) <= cools && static_cast<size_t>(lv) <= scripts) {
    _castTime = row.cooltime[static_cast<size_t>(lv - 1)];
    scriptFilename = row.scriptfilename[static_cast<size_t>(lv - 1)];
    return;
  }
  // Content error: the slot keeps counting a cool-down but runs nothing.
  _castTime = lv >= 1 && static_cast<size_t>(lv) <= cools ? row.cooltime[static_cast<size_t>(lv - 1)] : 0.0f;
  scriptFilename.clear();
  if (slot().reportedLevels.insert({id, lv}).second)
    engine::log::warning("skill ", id, ": level ", lv, " is outside its row (", cools, " cool-downs, ",
                         scripts, " scripts); the slot has no script");
}

void skill::resetLevel(int32_t lv) {
  SkillServices& s = slot();
  const SOTable::SkillInfo* row = s.table ? s.table->GetSkillInfo(id) : nullptr;
  if (row) {
    readLevel(*row, lv);
  } else {
    level = lv;
    _castTime = 0.0f;
    scriptFilename.clear();
    if (s.reportedLevels.insert({id, lv}).second)
      engine::log::warning("skill ", id, ": no row in the skills table; the slot has no script");
  }
  // The command index belongs to the old script, so the new one must start again from its first
  // command.
  Reset();
}

void skill::Reset() {
  currentCastTime = 0.0f;
  lastProcessTime = 0.0f;
  processIdex = 0;
}

const ISkillScript* skill::script() const {
  ISkillRunner* runner = slot().runner;
  return runner && !scriptFilename.empty() ? runner->script(scriptFilename) : nullptr;
}

bool skill::isEnough() const {
  // A missing runner also counts as finished, so an owner waiting for the end is not held up.
  const ISkillScript* s = script();
  return !s || processIdex < 0 || static_cast<size_t>(processIdex) >= s->commandCount();
}

void skill::release() {
  if (engine::GameObject* go = indicator.get()) go->scene().Destroy(go);
  indicator.reset();
}

float skill::castTime() { return coolDown.castTime(id, castrate, _castTime, castTimeRate); }

void skill::processScript(Actor& parent) {
  const ISkillScript* s = script();
  if (!s) return;
  ISkillRunner& runner = *slot().runner;
  // Scales elapsed time to script time: with a table cool-down of 2 s cut to 1 s, 0.25 s elapsed
  // gives a target of 0.5 script seconds.
  const float target = currentCastTime * _castTime / castTime();
  // A fresh slot has both clocks at 0 and stops here, so a command timed at 0 first runs in the
  // next frame, once process has added its delta.
  if (lastProcessTime >= target) return;
  const size_t count = s->commandCount();
  do {
    // Commands are checked before the clock steps, so one that falls due on the last step waits
    // for the next call that moves the target on.
    while (processIdex >= 0 && static_cast<size_t>(processIdex) < count &&
           lastProcessTime >= s->commandTime(static_cast<size_t>(processIdex))) {
      runner.runCommand(*this, parent, *s, static_cast<size_t>(processIdex));
      ++processIdex;
    }
    if (clockSteps_ >= kMaxClockSteps) {
      if (!slot().clockCapReported)
        engine::log::warning("skill ", id, ": the script clock reached ", kMaxClockSteps,
                             " steps in one frame; the rest waits for the next frame");
      slot().clockCapReported = true;
      return;
    }
    lastProcessTime += kClockStep;
    ++clockSteps_;
  } while (lastProcessTime < target);
}

bool skill::process(Actor& parent, float delta, bool isPlayer) {
  // Zeroed once per frame, so the normal run and the flush at the end of a cycle share one step
  // budget.
  clockSteps_ = 0;
  processScript(parent);

  if (moving != 0.0f) {
    face(parent, movingDirection);
    Vector3 step = movingDirection * (delta * parent.speed * moving);
    // Only the step's z is scaled; the facing above uses the direction as it stands.
    step.z *= gameSetting::zunit * 100.0f;
    parent.position = parent.position + step;
  }

  ISkillRunner* runner = slot().runner;
  // Comes after the movement turn, so a foe found here decides the facing even while the owner
  // moves another way.
  if (isLockOn && runner) {
    if (Actor* foe = runner->findNearActor(parent))
      face(parent, (foe->position - parent.position).normalized());
  }

  if (engine::GameObject* go = indicator.get()) {
    // Read after both turns, so the indicator follows this frame's facing; a yaw of -90 becomes
    // 270. Without a foe it keeps its last length.
    float yaw = parent.direction.eulerAngles().y;
    if (yaw < 0.0f) yaw += 360.0f;
    go->transform()->setRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
    if (Actor* foe = runner ? runner->findNearActor(parent) : nullptr) {
      Vector3& scale = go->transform()->localScale;
      scale = {scale.x, scale.y, Vector3::Distance(parent.position, foe->position)};
    }
  }

  currentCastTime += delta;
  if (currentCastTime < castTime()) return false;

  if (!isPlayer) {
    if (const ISkillScript* s = script(); s && s->commandCount() > 0) {
      // Puts the time 1 s past the last command so that the commands still left can run before the
      // cycle restarts; Reset then drops this made-up time together with any overshoot.
      currentCastTime = s->commandTime(s->commandCount() - 1) + 1.0f;
      processScript(parent);
    }
    Reset();
  }
  // A player's slot gets here without a reset, so it returns true and counts again in each later
  // frame until its owner replaces or resets it.
  ++processCount;
  return true;
}
