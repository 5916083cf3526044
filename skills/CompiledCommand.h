#pragma once
// The commands of a compiled skill script: a base with time and kind, and one record per
// kind that has arguments. The interpreter looks at `type` and casts to the record.
//
//   if (cmd.type == SkillCommand::Action) {
//     const auto& action = static_cast<const CommandAction&>(cmd);
//     play(action.actionName, action.isLoop);
//   }
//
// Each record reads itself from a script line (time at token 0, keyword at 1, arguments
// from 2); read() returns false, with the fault kept in the line, when the line is bad.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "skills/ScriptLine.h"
#include "skills/SkillScriptEnums.h"

struct CompiledCommand {
  CompiledCommand() = default;
  CompiledCommand(float time_, SkillCommand type_) : time(time_), type(type_) {}
  virtual ~CompiledCommand() = default;

  // Time from token 0 and kind from the keyword at token 1 (the commands without arguments).
  bool read(ScriptLine& line);

  float time = 0.0f;  // script seconds
  SkillCommand type = SkillCommand::MaxCommand;
  int line = 0;  // 1-based line of the script it came from, for messages about it
};

struct CommandCreateProjectile : CompiledCommand {
  bool read(ScriptLine& line);

  DirectionType dir = DirectionType::NearDirection;
  float dirAngle = 0.0f;  // degrees
  float directionDistance = 0.0f;
  std::string projectileName;
  engine::Vector3 position;
  int32_t checkCount = 0;
};

struct CommandCreateFx : CompiledCommand {
  bool read(ScriptLine& line, bool rotate);

  DirectionType dir = DirectionType::NearDirection;
  float dirAngle = 0.0f;
  float directionDistance = 0.0f;
  std::string fxName;
  engine::Vector3 position;
  float lifeTime = -1.0f;
  int32_t from = -1;
  int32_t to = -1;
  bool isRotate = false;
  float scale = 1.0f;  // -1: scale by the skill's range
  int32_t checkCount = 0;
};

struct CommandCreateFxChild : CompiledCommand {
  bool read(ScriptLine& line, float scale_);

  std::string fxName;
  std::string boneName;
  engine::Vector3 position;  // local offset
  float byeTime = 0.0f;
  float lifeTime = 0.0f;
  int32_t from = -1;
  int32_t to = -1;
  float scale = 1.0f;
};

struct CommandDestroyChildFx : CompiledCommand {
  bool read(ScriptLine& line);

  std::string fxName;
  std::string boneName;
};

struct CommandAction : CompiledCommand {
  bool read(ScriptLine& line);

  std::string actionName;
  bool isLoop = false;
};

struct CommandAegisAction : CompiledCommand {
  bool read(ScriptLine& line);

  std::string actionName;       // while the actor has the aegis
  std::string skillActionName;  // otherwise; "none" means no clip
};

struct CommandSound : CompiledCommand {
  bool read(ScriptLine& line);

  std::string actionName;  // sound name
  float pitch = 1.0f;
};

struct CommandMoving : CompiledCommand {
  bool read(ScriptLine& line);

  float moving = 0.0f;
};

struct CommandLook : CompiledCommand {
  bool read(ScriptLine& line);

  LookType look = LookType::Target;
};

struct CommandPosition : CompiledCommand {
  bool read(ScriptLine& line);

  std::vector<engine::Vector3> position;  // never empty once read
};

struct CommandChangeWeapon : CompiledCommand {
  bool read(ScriptLine& line);

  std::string weaponName;
  bool isLoop = false;  // never set from the text
};

struct CommandCreateIndicator : CompiledCommand {
  bool read(ScriptLine& line);

  std::string indicatorName;
  float scaleX = 0.0f;
};

struct CommandRemoveAllProjectileType : CompiledCommand {
  bool read(ScriptLine& line);

  std::string projectileName;
};
