#pragma once
// The source tree's root in tests: GAME_SOURCE_DIR when CTest sets it, else the working
// directory (CTest runs tests from the root too).
#include <filesystem>

namespace test_support {

std::filesystem::path SourceRoot();

}  // namespace test_support
