// The program opens a real X window (Xvfb), draws a frame through its camera and writes the
// screenshot; the picture is the camera's clear colour over the whole window.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Camera.h"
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
  ProcessRun run = RunCommand(
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 "
      "1024x1400x24' " +
      std::string(GAME_BINARY) + " --frames 3 --screenshot " + shot);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("through the x11 video driver"), std::string::npos) << run.output;

  int w = 0, h = 0;
  std::vector<engine::Color32> pixels;
  ASSERT_TRUE(engine::readPng(shot, w, h, pixels));
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 1280);
  engine::Color32 clear = engine::Camera().backgroundColor.toColor32();
  auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
  for (auto [x, y] : {std::pair{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}, {10, h - 10}}) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
    const engine::Color32& c = pixels[static_cast<size_t>(y) * w + x];
    EXPECT_TRUE(near(c.r, clear.r) && near(c.g, clear.g) && near(c.b, clear.b))
        << int(c.r) << " " << int(c.g) << " " << int(c.b);
  }
}

}  // namespace
