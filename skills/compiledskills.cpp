/*
 * Turns a script text into a list of command objects, line by line. compile cuts off a line, looks
 * its second token up in a table of readers and lets the reader found there build and fill a
 * command. A reader that returns null leaves the reason in the ScriptLine, from which compile logs
 * and reports it. The table is built on first use and shared by later compiles.
 */
#include "skills/compiledskills.h"

#include <functional>
#include <unordered_map>

#include "engine/core/Log.h"

namespace {

using Reader = std::function<std::unique_ptr<CompiledCommand>(ScriptLine&)>;

// Makes a reader for a record type whose read takes only the line. A failed read drops the
// half-filled command and returns null.
template <class Record>
Reader record() {
  return [](ScriptLine& line) -> std::unique_ptr<CompiledCommand> {
    auto cmd = std::make_unique<Record>();
    if (!cmd->read(line)) return nullptr;
    return cmd;
  };
}

// Separate from record because this read takes a second argument. It is fixed per keyword, so two
// keywords can share one record type.
Reader fx(bool rotate) {
  return [rotate](ScriptLine& line) -> std::unique_ptr<CompiledCommand> {
    auto cmd = std::make_unique<CommandCreateFx>();
    if (!cmd->read(line, rotate)) return nullptr;
    return cmd;
  };
}

Reader fxChild(float scale) {
  return [scale](ScriptLine& line) -> std::unique_ptr<CompiledCommand> {
    auto cmd = std::make_unique<CommandCreateFxChild>();
    if (!cmd->read(line, scale)) return nullptr;
    return cmd;
  };
}

// Keywords are compared exactly: "LockOn\r" from a CR LF file is no keyword.
const std::unordered_map<std::string, Reader>& keywords() {
  static const std::unordered_map<std::string, Reader> table = {
      {"CreateProjectile", record<CommandCreateProjectile>()},
      {"CreateFx", fx(false)},
      {"CreateFxRotateYangleParticle", fx(true)},
      {"CreateFxChild", fxChild(1.0f)},
      {"CreateFxChildScale", fxChild(-1.0f)},
      {"DestroyChildFx", record<CommandDestroyChildFx>()},
      {"Action", record<CommandAction>()},
      {"AegisAction", record<CommandAegisAction>()},
      {"PlaySound", record<CommandSound>()},
      {"Moving", record<CommandMoving>()},
      {"Look", record<CommandLook>()},
      {"SetPosition", record<CommandPosition>()},
      {"ChangeWeponSlot", record<CommandChangeWeapon>()},
      {"CreateIndicator", record<CommandCreateIndicator>()},
      {"RemoveAllProjectileType", record<CommandRemoveAllProjectileType>()},
      {"EndSkill", record<CompiledCommand>()},
      {"StartSkill", record<CompiledCommand>()},
      {"LockOn", record<CompiledCommand>()},
      {"LockOff", record<CompiledCommand>()},
      {"DestroyIndicator", record<CompiledCommand>()},
  };
  return table;
}

}  // namespace

std::vector<ScriptFault> compiledskills::compile(std::string_view script, const std::string& fileName) {
  engine::log::debug("Script:", script);
  // A second compile replaces the former commands instead of adding to them.
  commands.clear();
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of the time.
  if (script.substr(0, 3) == "\xEF\xBB\xBF") script.remove_prefix(3);
  std::vector<ScriptFault> faults;
  bool crSeen = false;
  int lineNumber = 0;
  size_t start = 0;
  // A text of one letter and a newline has size 2: the second round starts at 2 and finds an empty
  // line, then start becomes 3 and the loop ends.
  while (start <= script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view text = script.substr(start, end - start);
    ++lineNumber;
    start = end + 1;
    // Empty lines are skipped only after being counted, so the reported numbers match the text.
    if (text.empty()) continue;
    engine::log::debug("line:", text);
    if (text.back() == '\r') crSeen = true;

    ScriptLine line = ScriptLine::split(text);
    if (line.size() < 2) continue;
    auto keyword = keywords().find(line.tokens()[1]);
    if (keyword == keywords().end()) continue;

    std::unique_ptr<CompiledCommand> cmd = keyword->second(line);
    if (!cmd) {
      engine::log::error(fileName, ": line ", lineNumber, ": ", line.fault(), "; line skipped");
      // The text is copied because the view points into the caller's script, which the fault may
      // outlive.
      faults.push_back({lineNumber, std::string(text), line.fault()});
      continue;
    }
    // The number is the source line, not the index in commands, since skipped lines leave gaps.
    cmd->line = lineNumber;
    commands.push_back(std::move(cmd));
  }
  if (crSeen) {
    engine::log::warning(fileName, ": CR LF line ends; a name at the end of a line keeps its CR");
  }
  return faults;
}
