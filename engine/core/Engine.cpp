/*
 * Runs the frame loops and keeps the list of live engines behind current(). Each frame ticks the
 * clock before the scene runs, so components see the new delta. Work queued for the main thread
 * runs within the scene's frame, when a MainThreadDrain component updates.
 */
#include "engine/core/Engine.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Live engines, innermost last; they may be destroyed in any order.
std::vector<Engine*>& liveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}

}  // namespace

Engine::Engine(Desc desc) : resources(desc.resourcesRoot), random(desc.seed), scene(clock, services) {
  liveEngines().push_back(this);
  services.set<Engine>(this);
  MarkMainThread();
  scene.registry().add<MainThreadDrain>("MainThreadDrain");
}

Engine::~Engine() { std::erase(liveEngines(), this); }

Engine& Engine::current() {
  ENGINE_ASSERT(!liveEngines().empty());
  return *liveEngines().back();
}
bool Engine::exists() { return !liveEngines().empty(); }

void Engine::runFrame(float realDelta) {
  clock.tick(realDelta);
  scene.frame();
}

void Engine::runFrames(int frames, float delta) {
  // quit_ is tested before each frame and not cleared here, so a call made after Quit runs no
  // frames.
  for (int i = 0; (frames < 0 || i < frames) && !quit_; ++i) runFrame(delta);
}

void Engine::runRealtime(int frames, int fps) {
  using clk = std::chrono::steady_clock;
  auto last = clk::now();
  auto period = fps > 0 ? std::chrono::duration<double>(1.0 / fps) : std::chrono::duration<double>(0);
  auto next = last;
  for (int i = 0; (frames < 0 || i < frames) && !quit_; ++i) {
    if (fps > 0) {
      // Deadlines advance by whole periods from the start, so a late frame is made up by shorter
      // waits. At 50 fps, a frame that begins at 20 ms and takes 50 ms ends at 70; the deadlines
      // at 40 and 60 have passed, so the next frame starts without sleeping.
      next += std::chrono::duration_cast<clk::duration>(period);
      std::this_thread::sleep_until(next);
    }
    auto now = clk::now();
    // Measured from frame start to frame start, so both the sleep and the last frame's work count.
    runFrame(std::chrono::duration<float>(now - last).count());
    last = now;
  }
}

void MainThreadDrain::Update() {
  if (Engine* engine = Engine::of(scene())) engine->mainThread.Drain();
}

}  // namespace engine
