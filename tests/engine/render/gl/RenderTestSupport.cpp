/*
 * Owns the device the render tests share and compares its screen with stored pictures.
 */
#include "RenderTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/ScreenCheck.h"

namespace engine::test {

GraphicsDevice& Device() {
  // A function-local static is built once, on the first call; its size is also that of the
  // pictures compared.
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = 256, .height = 256, .title = "render tests", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

::testing::AssertionResult MatchesReference(const std::string& name, int tolerance, double badFraction) {
  return test_support::ScreenMatches(Device().backend(), "tests/engine/render/gl/references", name, tolerance,
                                     badFraction);
}

}  // namespace engine::test
