/*
 * Reads the back end's screen into memory and saves it as a PNG, then either stores it as the
 * reference or compares it with the stored one pixel by pixel. The size check has to come before
 * the comparison, which walks both pictures with one index. Every way out except a close enough
 * match is a failure that says why.
 */
#include "tests/support/ScreenCheck.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/render/PngWriter.h"
#include "tests/support/SourceRoot.h"

namespace test_support {

::testing::AssertionResult ScreenMatches(engine::GlBackend& gl, const std::string& folder,
                                         const std::string& name, int tolerance, double badFraction) {
  using engine::Color32;
  engine::RenderTexture& screen = *gl.screen();
  std::vector<Color32> actual;
  if (!gl.ReadPixels(screen, actual)) return ::testing::AssertionFailure() << "screen could not be read";
  std::filesystem::path dir = SourceRoot() / folder;
  std::filesystem::path ref = dir / (name + ".png");
  std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / (name + ".actual.png");
  // Saved before the reference is looked at, so the picture is there to open even when the
  // reference is unreadable or of another size.
  engine::writePng(out.string(), screen.width(), screen.height(), actual);

  const char* update = std::getenv("UPDATE_REFERENCES");
  if ((update && std::string(update) == "1") || !std::filesystem::exists(ref)) {
    std::filesystem::create_directories(dir);
    engine::writePng(ref.string(), screen.width(), screen.height(), actual);
    return ::testing::AssertionFailure() << "reference written to " << ref << "; look at it, then run again";
  }
  int w = 0, h = 0;
  std::vector<Color32> expected;
  if (!engine::readPng(ref.string(), w, h, expected))
    return ::testing::AssertionFailure() << "cannot read " << ref;
  if (w != screen.width() || h != screen.height())
    return ::testing::AssertionFailure()
           << "size " << screen.width() << "x" << screen.height() << ", reference " << w << "x" << h;
  size_t bad = 0;
  int worst = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    const Color32 a = actual[i], e = expected[i];
    // A pixel is judged by its worst channel, alpha included.
    int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
    worst = std::max(worst, d);
    if (d > tolerance) ++bad;
  }
  // With the defaults a 256 x 256 screen allows 65536 * 0.002 = 131.07, so 131 bad pixels pass and
  // 132 fail.
  if (static_cast<double>(bad) > badFraction * static_cast<double>(actual.size()))
    return ::testing::AssertionFailure() << bad << " pixels differ by more than " << tolerance << " (worst "
                                         << worst << "); picture in " << out;
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
