#pragma once
// What the table registry needs of the skill-script compiler: one call per script file.
//
//   class MyCompiler : public ISkillScriptCompiler {
//     std::shared_ptr<compiledskills> compile(const std::string& fileName, const std::string& text) override;
//   };
//   datamanager data(resources, &myCompiler);
//   data.load();   // hands every script file that the skills table names to compile() once
//
// compiledskills is the skills area's compiled script; the registry only keeps it.
// Returning nullptr leaves the file without an entry.

#include <memory>
#include <string>

class compiledskills;

class ISkillScriptCompiler {
 public:
  virtual ~ISkillScriptCompiler() = default;
  // Makes a compiled script from the whole, non-empty text of one file.
  virtual std::shared_ptr<compiledskills> compile(const std::string& fileName, const std::string& text) = 0;
};
