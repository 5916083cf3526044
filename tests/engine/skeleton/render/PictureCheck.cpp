/*
 * Hands every picture test the same lazily made device, and compares through that device's
 * backend, so a test must draw with it first.
 */
#include "PictureCheck.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/ScreenCheck.h"

namespace engine::test {

GraphicsDevice& PictureDevice() {
  // Built on the first call and owned here until program exit; callers only borrow the reference.
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = 256, .height = 256, .title = "pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

::testing::AssertionResult ScreenMatches(const std::string& folder, const std::string& name, int tolerance,
                                         double badFraction) {
  return test_support::ScreenMatches(PictureDevice().backend(), folder, name, tolerance, badFraction);
}

}  // namespace engine::test
