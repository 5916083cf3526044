// The program: the window build and the headless build are the same binary.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/video/VideoPlayer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), app::usage());
    return 2;
  }
  const app::Options& opt = *parsed.options;
  engine::Log::setMinimumLevel(opt.logLevel);
  if (std::string why = app::checkFolders(opt); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }

  engine::Engine eng({.resourcesRoot = opt.resources, .seed = opt.seed});
  eng.scene.CreateObject("MainThreadQueue")->AddComponent<engine::MainThreadDrain>();

  // The window, or its headless stand-in: the same code either way.
  std::unique_ptr<engine::GraphicsDevice> device = engine::GraphicsDevice::create(
      {.width = 720, .height = 1280, .headless = opt.headless, .vsync = false});
  if (!device) return 1;
  engine::log::info("game: ", device->width(), " x ", device->height(), " through the ",
                    device->videoDriver(), " video driver");
  engine::Renderer renderer(device->backend());
  eng.services.set(&renderer);
  struct Unregister {
    engine::Engine& eng;
    ~Unregister() { eng.services.set<engine::Renderer>(nullptr); }
  } unregister{eng};
  engine::ParticleRenderHook particles(renderer, eng.scene);
  engine::AudioSystem audio(eng, {.headless = opt.headless});

  // Component types that templates may name.
  engine::ComponentRegistry& registry = eng.scene.registry();
  engine::Animator::Register(registry);
  engine::VideoPlayer::Register(registry);
  engine::registerSkeletonComponents(registry);
  engine::registerParticleComponents(registry);
  // The camera the screens draw through until a stage brings its own.
  eng.scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();

  engine::Input input;
  eng.scene.addHook(engine::FrameStage::Input, [&] {
    input.beginFrame();
    if (!device->pollEvents(input)) eng.Quit();
  });
  eng.scene.addHook(engine::FrameStage::Render, [&] {
    renderer.renderFrame(eng.scene.roots());
    device->Present();
  });

  if (opt.fast)
    eng.runFrames(opt.frames, 1.0f / 60);
  else
    eng.runRealtime(opt.frames, 60);
  engine::log::info("game: ran ", eng.clock.frameCount(), " frames");
  if (!opt.screenshot.empty() && !device->writePng(opt.screenshot)) return 1;
  return 0;
}
