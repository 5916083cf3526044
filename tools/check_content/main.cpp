// check_content: loads a resources folder, compiles its scripts and reads its pictures, clips
// and templates, and lists every fault and dangling reference.
//
//   check_content [RESOURCES_DIR]     (default: resources)
// Prints one line per problem ("file row: message") and exits 1 when there is any.

#include <iostream>
#include <string>

#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tools/content/ContentChecker.h"

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : "resources";
  // The problems are printed below; the load's own warnings would repeat them.
  engine::Log::setEnabled(false);
  engine::Resources resources(root);
  datamanager data(resources, nullptr);
  data.load();
  std::vector<ContentProblem> problems = ContentChecker(data, resources).run();
  for (const ContentProblem& p : problems) std::cout << root << "/" << p.text() << "\n";
  std::cout << (problems.empty() ? "content is complete: " : "content has problems: ") << problems.size()
            << " problem(s) in " << root << "\n";
  return problems.empty() ? 0 : 1;
}
