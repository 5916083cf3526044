#pragma once
// Carries out the commands of compiled skill scripts for the slots (skill::services().runner):
// projectiles by class name, effects with their life times and scales, effects on bones,
// clips, sounds, scripted movement and turning, teleports, the weapon picture, the aim
// indicator, the lock on the nearest foe and the removal of one class's projectiles.
//
//   ProjectileFactory factory;
//   SkillScriptRunner runner(stage, factory);     // stage: a SkillStage (StageSkills)
//   skill::services().runner = &runner;            // the slots step their clocks and call it
//
// The slot owns the script clock; the runner gets one due command at a time. A command that
// names a missing effect, bone or weapon sprite is logged once (by the stage's OnceLog) and
// does nothing; an unknown or unbuilt projectile class is logged once by the factory. Script
// effects are not pooled: each is made from its template and destroyed after its life.

#include <cstddef>
#include <string>

#include "actors/SkillRunner.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

class Actor;
class SkillStage;
class ProjectileFactory;
class compiledskills;
struct CompiledCommand;
struct CommandCreateProjectile;
struct CommandCreateFx;
struct CommandCreateFxChild;
namespace engine {
class GameObject;
class Template;
}  // namespace engine

class SkillScriptRunner : public ISkillRunner {
 public:
  SkillScriptRunner(SkillStage& stage, ProjectileFactory& factory) : stage_(stage), factory_(factory) {}

  const ISkillScript* script(const std::string& name) const override;
  void runCommand(skill& slot, Actor& owner, const ISkillScript& script, size_t index) override;
  Actor* findNearActor(const Actor& owner) override;

  // Whether the command runs in the slot's current cycle (checkCount).
  static bool inCycle(int32_t checkCount, int32_t processCount);
  // The direction a CreateProjectile command gives (and the target it passes on).
  engine::Vector3 projectileDirection(skill& slot, Actor& owner, CommandCreateProjectile& cmd, Actor*& target);

 private:
  void createProjectile(skill& slot, Actor& owner, CommandCreateProjectile& cmd);
  void createFx(skill& slot, Actor& owner, const CommandCreateFx& cmd);
  void createFxChild(skill& slot, Actor& owner, const CommandCreateFxChild& cmd);
  void destroyChildFx(Actor& owner, const std::string& fxName);
  void action(Actor& owner, const std::string& clip, bool loop, int layer);
  void look(Actor& owner, bool atTarget);
  void changeWeapon(Actor& owner, const std::string& weaponName);
  void createIndicator(skill& slot, Actor& owner, const std::string& name, float scaleX);

  // The template "fx/" + name (+ a random suffix in [from, to) when both are 0 or more);
  // nullptr, logged once, when it is missing or there is no scene.
  const engine::Template* effectTemplate(const std::string& name, int32_t from, int32_t to);
  // r of the bracketed effect forms: the row's impact size at the level x (1 + P(308)).
  float rangeScale(const skill& slot);

  SkillStage& stage_;
  ProjectileFactory& factory_;
};

// Helpers of the scripts' facing rules.
// The facing yaw of an actor in [0, 360).
float facingYawOf(const Actor& actor);
// Whether the actor's renderer reports that it faces left.
bool facesLeft(const Actor& actor);
// The owner turns to face v (yaw 90 - atan2(z, x), about the vertical axis only).
void faceVector(Actor& actor, engine::Vector3 v);
// The rotation by a yaw about the vertical axis.
engine::Quaternion yawRotation(float degrees);
