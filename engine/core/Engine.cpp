#include "engine/core/Engine.h"

#include <chrono>
#include <thread>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

}  // namespace

Engine::Engine(Desc desc) : resources(desc.resourcesRoot), random(desc.seed), scene(clock) {
  previous_ = g_current;
  g_current = this;
  MarkMainThread();
  scene.registry().add<Transform>("Transform");
  scene.registry().add<MainThreadDrain>("MainThreadDrain");
}

Engine::~Engine() { g_current = previous_; }

Engine& Engine::current() { return *g_current; }
bool Engine::exists() { return g_current != nullptr; }

void Engine::runFrame(float realDelta) {
  clock.tick(realDelta);
  scene.frame();
}

void Engine::runFrames(int frames, float delta) {
  for (int i = 0; (frames < 0 || i < frames) && !quit_; ++i) runFrame(delta);
}

void Engine::runRealtime(int frames, int fps) {
  using clk = std::chrono::steady_clock;
  auto last = clk::now();
  auto period = fps > 0 ? std::chrono::duration<double>(1.0 / fps) : std::chrono::duration<double>(0);
  auto next = last;
  for (int i = 0; (frames < 0 || i < frames) && !quit_; ++i) {
    if (fps > 0) {
      next += std::chrono::duration_cast<clk::duration>(period);
      std::this_thread::sleep_until(next);
    }
    auto now = clk::now();
    runFrame(std::chrono::duration<float>(now - last).count());
    last = now;
  }
}

void MainThreadDrain::Update() {
  if (Engine::exists()) Engine::current().mainThread.Drain();
}

}  // namespace engine
