/*
 * Gives tests one base path; an empty GAME_SOURCE_DIR counts as unset.
 */
#include "tests/support/SourceRoot.h"

#include <cstdlib>

namespace test_support {

std::filesystem::path SourceRoot() {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(root && *root ? root : ".");
}

}  // namespace test_support
