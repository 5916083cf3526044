#pragma once
// Plugs the skill-script compiler into the data loader.
//
//   SkillScriptCompiler compiler;
//   datamanager data(resources, &compiler);
//   data.load();   // every script the skills table names is compiled once
//
// A script with bad lines still gets an entry with the lines that compiled; the faults are
// logged with the file name.

#include "core/tables/ISkillScriptCompiler.h"
#include "skills/compiledskills.h"

class SkillScriptCompiler : public ISkillScriptCompiler {
 public:
  std::shared_ptr<compiledskills> compile(const std::string& fileName, const std::string& text) override;
};
