#pragma once
// One compiled skill script: its commands in file order (never sorted by time).
//
//   compiledskills script;
//   std::vector<ScriptFault> faults = script.compile(text, "skills/Skill_101_1");
//   for (const auto& cmd : script.commands) ... cmd->time, cmd->type ...
//
// A line is: time keyword arguments..., cut at commas, spaces and brackets, with "//"
// comments. Lines with fewer than two tokens or an unknown keyword are skipped quietly; a
// line whose arguments are missing or unreadable is logged with file, line and token, and
// skipped. Nothing here ends start-up. Scripts are compiled once and read-only afterwards.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actors/SkillRunner.h"
#include "skills/CompiledCommand.h"

// A line that was dropped, for tests and the content checker.
struct ScriptFault {
  int line = 0;  // 1-based, counting every line of the text
  std::string text;
  std::string what;
};

class compiledskills : public ISkillScript {
 public:
  using Command = SkillCommand;

  // What a skill slot steps through.
  size_t commandCount() const override { return commands.size(); }
  float commandTime(size_t i) const override { return commands[i]->time; }

  // Parses the whole text and sets `commands`; returns the lines that were dropped.
  std::vector<ScriptFault> compile(std::string_view script, const std::string& fileName = "");

  std::vector<std::unique_ptr<CompiledCommand>> commands;
};
