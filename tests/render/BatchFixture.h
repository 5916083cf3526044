#pragma once
// A headless frame for the batch renderers: an engine with the packaged resources, a renderer
// on the null back end registered where the batches look for it, and a main camera. The
// static batch state is made fresh for each case and dropped after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "render/RenderFactory.h"
#include "render/SpriteMeshRenderer.h"
#include "render/SpritesPool.h"

// Renderer traces go to the log at error level: true when a line of exactly `text` did.
inline bool LoggedAsError(const engine::LogCapture& log, std::string_view text) {
  auto lines = log.lines();
  return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
    return l.text == text && l.level == engine::LogLevel::Error;
  });
}

class BatchFixture : public ::testing::Test {
 protected:
  BatchFixture() : eng({.resourcesRoot = "resources"}), renderer(backend) {
    eng.services.set(&renderer);
    BatchTarget::Bind(eng);
    main = MakeCamera("Main Camera");
    SpritesPool::Reset();
    SpriteMeshRenderer::init();
    RenderFactory::init();
  }
  ~BatchFixture() override {
    SpriteMeshRenderer::Reset();
    RenderFactory::Reset();
    SpritesPool::Reset();
    BatchTarget::Unbind();
    eng.services.set<engine::Renderer>(nullptr);
  }

  engine::Camera* MakeCamera(const char* name) {
    engine::GameObject* go = eng.scene.CreateObject(name);
    go->transform()->localPosition = {0, 0, -10};
    return go->AddComponent<engine::Camera>();
  }

  void DrawFrame() {
    backend.ClearRecords();
    renderer.renderFrame(eng.scene.roots());
  }

  // Draws seen by the main camera's colour pass (shadow and depth passes left out).
  std::vector<const engine::RecordedDraw*> ViewDraws(std::string_view camera = "Main Camera") const {
    std::vector<const engine::RecordedDraw*> out;
    for (const engine::RecordedDraw& d : backend.draws())
      if (d.cameraName == camera && !d.depthOnly) out.push_back(&d);
    return out;
  }

  engine::NullBackend backend;
  engine::Engine eng;
  engine::Renderer renderer;
  engine::Camera* main = nullptr;
};
