// The program opens a real X window (Xvfb), draws its first frames through its camera and
// writes the screenshot; the picture is the splash, not an empty screen.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/PngWriter.h"

namespace {

struct ProcessRun {
  int status = -1;
  std::string output;
};

ProcessRun RunCommand(const std::string& command) {
  ProcessRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(WindowRun, TheProgramDrawsAFrameInARealXWindowAndWritesItsScreenshot) {
  if (RunCommand("command -v xvfb-run").status != 0)
    GTEST_SKIP() << "xvfb-run is not installed (scripts/setup)";
  std::string shot = std::string(SHOT_FOLDER) + "/window.png";
  std::filesystem::remove(shot);
  // The test environment asks for the offscreen driver; this run must not use it. It draws
  // through Mesa, whose own allocations the leak checker cannot tell from ours.
  ProcessRun run =
      RunCommand("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" +
                 std::string(SHOT_FOLDER) + "/config xvfb-run -a -s '-screen 0 1024x1400x24' " +
                 std::string(GAME_BINARY) + " --frames 3 --log-level info --screenshot " + shot);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("through the x11 video driver"), std::string::npos) << run.output;

  int w = 0, h = 0;
  std::vector<engine::Color32> pixels;
  ASSERT_TRUE(engine::readPng(shot, w, h, pixels));
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  // The splash's sky, logo and ground: many colours, where an empty frame has one.
  std::set<uint32_t> colours;
  for (int y = 0; y < h; y += h / 16)
    for (int x = 0; x < w; x += w / 16) {
      const engine::Color32& c = pixels[static_cast<size_t>(y) * w + x];
      colours.insert((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
    }
  EXPECT_GT(colours.size(), 16u);
}

}  // namespace
