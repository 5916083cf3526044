#pragma once
// The engine context: the clock, the scene, resources, randomness and the main-thread
// queue of one running game. Everything that would otherwise be a global lives here, so a
// test makes its own and throws it away.
//
//   engine::Engine eng({.resourcesRoot = "resources", .seed = 1});
//   GameObject* go = eng.scene.CreateObject("Hero");
//   eng.runFrames(120, 1.0f / 60);         // headless, fake clock: exact steps
//   eng.runRealtime(60, 60);               // headless, real clock paced to 60 fps
//
// Components reach their own engine through their scene (Engine::of(scene()), or a system
// by type through scene().services()), so several engines may live side by side.
// Engine::current() is the one most recently made and still alive (main thread only); it is
// for the outer program and tests, never for components.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"

namespace engine {

class Engine {
 public:
  struct Desc {
    std::filesystem::path resourcesRoot = "resources";
    uint64_t seed = 1;
  };

  explicit Engine(Desc desc);
  Engine() : Engine(Desc{}) {}
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();
  // The engine whose scene that is; nullptr for a scene made on its own.
  static Engine* of(const Scene& scene) { return scene.services().get<Engine>(); }

  Clock clock;
  Resources resources;
  Random random;
  MainThreadQueue mainThread;
  Services services;  // renderer, mixer and the like, registered by their owners
  Scene scene;        // after the clock and services it uses; destroyed first

  // One frame that lasted `realDelta` seconds: tick the clock, then the scene's frame.
  void runFrame(float realDelta);
  // N frames with exactly `delta` seconds each (N < 0: until Quit).
  void runFrames(int frames, float delta);
  // N frames (N < 0: until Quit) paced by the real clock to `fps` (0: unpaced, real deltas).
  void runRealtime(int frames, int fps);

  // Asks the loop to stop after the current frame.
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  bool quit_ = false;
};

// Drains the main-thread queue of its scene's engine in its Update (frame step 3).
class MainThreadDrain : public Component {
 public:
  void Update() override;
};

}  // namespace engine
