/*
 * Each read fills one command record from the tokens of a script line. It first demands the
 * minimum token count, then converts tokens by position, and finally returns the line's ok(),
 * which gathers the failures of the conversions. Optional tokens that are absent leave their
 * fields as they were. After a false result the record may be partly filled and should not be
 * used.
 */
#include "skills/CompiledCommand.h"

#include "engine/core/Log.h"

namespace {

// Token 0 and the kind; every record starts here.
bool readHead(ScriptLine& line, CompiledCommand& cmd, SkillCommand type, size_t minTokens,
              const char* keyword) {
  // The count comes first because the reads that follow index tokens directly. The text of token 1
  // is not compared with the keyword, so the caller must already have picked the matching record
  // class.
  if (!line.require(minTokens, keyword)) return false;
  cmd.time = line.number(0);
  cmd.type = type;
  return line.ok();
}

// Callers must have made sure that tokens at to at + 2 exist.
engine::Vector3 readVector(ScriptLine& line, size_t at) {
  float x = line.number(at);
  float y = line.number(at + 1);
  float z = line.number(at + 2);
  return {x, y, z};
}

}  // namespace

// The plain record looks its kind up by name from token 1, unlike the records below, which set a
// fixed one.
bool CompiledCommand::read(ScriptLine& line) {
  if (!line.require(2, "a command")) return false;
  time = line.number(0);
  type = line.name<SkillCommand>(1);
  return line.ok();
}

bool CommandCreateProjectile::read(ScriptLine& line) {
  // time, keyword, class, direction, [angle], distance, x, y, z, [checkCount]
  if (!readHead(line, *this, SkillCommand::CreateProjectile, 8, "CreateProjectile")) return false;
  projectileName = line.text(2);
  dir = line.name<DirectionType>(3);
  // b is the index of the distance. Without an angle the fixed part is tokens 0 to 7 and
  // checkCount is token 8; an angle moves everything after it up by one, hence the second count
  // check.
  size_t b = 4;
  if (dir == DirectionType::PrevDirection || dir == DirectionType::ViewNearDirection) {
    if (!line.require(9, "CreateProjectile with an angle")) return false;
    dirAngle = line.number(4);
    b = 5;
  }
  directionDistance = line.number(b);
  position = readVector(line, b + 1);
  if (line.has(b + 4)) checkCount = line.integer(b + 4);
  return line.ok();
}

bool CommandCreateFx::read(ScriptLine& line, bool rotate) {
  // time, keyword, effect, direction[suffix], [angle], distance, x, y, z, then a tail of 0 to 4
  if (!readHead(line, *this, SkillCommand::CreateFx, 8, "CreateFx")) return false;
  isRotate = rotate;
  fxName = line.text(2);
  const std::string& token = line.tokens()[3];
  size_t open = token.find_first_of("[]");
  if (open != std::string::npos) {
    // "NearDirection[r]": any text in the brackets means "scale by the skill's range".
    size_t close = token.find_first_of("[]", open + 1);
    std::string inside =
        token.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    if (!inside.empty()) scale = -1.0f;
    // A one-token line reuses the name lookup. Its failure stays in that temporary line, so it has
    // to be passed on to the real one.
    ScriptLine direction({token.substr(0, open)});
    dir = direction.name<DirectionType>(0);
    if (!direction.ok()) line.failWith("token 3 \"" + token + "\" does not start with a direction name");
  } else {
    dir = line.name<DirectionType>(3);
  }
  size_t b = 4;
  // Only PrevDirection brings an angle here; for ViewNearDirection token 4 is already the
  // distance, unlike in CreateProjectile.
  if (dir == DirectionType::PrevDirection) {
    if (!line.require(9, "CreateFx with an angle")) return false;
    dirAngle = line.number(4);
    b = 5;
  }
  directionDistance = line.number(b);
  position = readVector(line, b + 1);
  size_t tail = b + 4;
  // The tail's length decides its meaning: one token is lifeTime, two add checkCount, three are
  // lifeTime, from and to, and four add checkCount last. Ten tokens without an angle give r = 2,
  // so token 9 is checkCount.
  size_t r = line.size() > tail ? line.size() - tail : 0;
  if (r >= 1) lifeTime = line.number(tail);
  if (r == 2) checkCount = line.integer(tail + 1);
  if (r >= 3) {
    from = line.integer(tail + 1);
    to = line.integer(tail + 2);
  }
  if (r >= 4) checkCount = line.integer(tail + 3);
  return line.ok();
}

bool CommandCreateFxChild::read(ScriptLine& line, float scale_) {
  // time, keyword, effect, bone, x, y, z, byeTime, lifeTime, (ignored), [from, to]
  if (!readHead(line, *this, SkillCommand::CreateFxChild, 9, "CreateFxChild")) return false;
  // The scale comes from the caller, not from the line.
  scale = scale_;
  fxName = line.text(2);
  boneName = line.text(3);
  position = readVector(line, 4);
  byeTime = line.number(7);
  lifeTime = line.number(8);
  // from and to are read only as a pair; with 10 or 11 tokens both keep their values.
  if (line.size() >= 12) {
    from = line.integer(10);
    to = line.integer(11);
  }
  return line.ok();
}

bool CommandDestroyChildFx::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::DestroyChildFx, 4, "DestroyChildFx")) return false;
  fxName = line.text(2);
  boneName = line.text(3);
  return line.ok();
}

bool CommandAction::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::Action, 3, "Action")) return false;
  engine::log::debug("TIME:", line.tokens()[0]);
  actionName = line.text(2);
  if (line.has(3)) isLoop = line.flag(3);
  return line.ok();
}

bool CommandAegisAction::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::AegisAction, 4, "AegisAction")) return false;
  actionName = line.text(2);
  skillActionName = line.text(3);
  return line.ok();
}

bool CommandSound::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::PlaySound, 3, "PlaySound")) return false;
  // For a sound, actionName holds token 2 of the line.
  actionName = line.text(2);
  if (line.has(3)) pitch = line.number(3);
  return line.ok();
}

bool CommandMoving::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::Moving, 3, "Moving")) return false;
  moving = line.number(2);
  return line.ok();
}

bool CommandLook::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::Look, 3, "Look")) return false;
  look = line.name<LookType>(2);
  return line.ok();
}

bool CommandPosition::read(ScriptLine& line) {
  // At least one triple: the interpreter picks one of them at random.
  if (!readHead(line, *this, SkillCommand::SetPosition, 5, "SetPosition")) return false;
  // Tokens after the last full triple are ignored: 5 tokens give one position and 9 give two.
  // Positions are appended, so reading twice into one record would mix both lines.
  size_t count = (line.size() - 2) / 3;
  for (size_t i = 0; i < count; ++i) position.push_back(readVector(line, 2 + 3 * i));
  return line.ok();
}

bool CommandChangeWeapon::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::ChangeWeponSlot, 3, "ChangeWeponSlot")) return false;
  weaponName = line.text(2);
  return line.ok();
}

bool CommandCreateIndicator::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::CreateIndicator, 4, "CreateIndicator")) return false;
  indicatorName = line.text(2);
  scaleX = line.number(3);
  return line.ok();
}

bool CommandRemoveAllProjectileType::read(ScriptLine& line) {
  if (!readHead(line, *this, SkillCommand::RemoveAllProjectileType, 3, "RemoveAllProjectileType"))
    return false;
  // Kept as plain text, with no check here that such a projectile exists.
  projectileName = line.text(2);
  return line.ok();
}
