/*
 * Compiles one script's text into a new compiledskills, handing it the file name prefixed with
 * "skills/".
 */
#include "skills/SkillScriptCompiler.h"

std::shared_ptr<compiledskills> SkillScriptCompiler::compile(const std::string& fileName,
                                                             const std::string& text) {
  auto script = std::make_shared<compiledskills>();
  script->compile(text, "skills/" + fileName);
  return script;
}
