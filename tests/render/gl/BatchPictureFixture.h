#pragma once
// A headless GL frame for batch and actor pictures: one 256 x 256 device for the program, an
// engine with the packaged resources whose renderer the batches draw on, and helpers for a
// camera, a lit ground, a sun with hard shadows and the frame as the application drives it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "render/RenderFactory.h"
#include "render/SpriteMeshRenderer.h"
#include "render/SpritesPool.h"
#include "tests/support/ScreenCheck.h"

namespace batch_pictures {

using namespace engine;

inline GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = 256, .height = 256, .title = "batch pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

class BatchPictures : public ::testing::Test {
 protected:
  BatchPictures() : eng({.resourcesRoot = "resources"}), renderer(Device().backend()) {
    eng.services.set(&renderer);
    BatchTarget::Bind(eng);
    SpritesPool::Reset();
    SpriteMeshRenderer::init();
    RenderFactory::init();
  }
  ~BatchPictures() override {
    SpriteMeshRenderer::Reset();
    RenderFactory::Reset();
    SpritesPool::Reset();
    BatchTarget::Unbind();
    eng.services.set<Renderer>(nullptr);
  }

  Camera* MakeCamera(Vector3 position, Vector3 euler) {
    GameObject* go = eng.scene.CreateObject("Main Camera");
    go->transform()->localPosition = position;
    go->transform()->setLocalEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->backgroundColor = Color(0.1f, 0.1f, 0.15f);
    return cam;
  }

  std::shared_ptr<Material> Lit(Color c) {
    auto m = std::make_shared<Material>(LoadShader(eng.resources, "Lit"));
    m->SetColor("_Color", c);
    return m;
  }

  void AddGround(float size) {
    GameObject* go = eng.scene.CreateObject("ground");
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Plane(size);
    r->setSharedMaterial(Lit(Color(0.75f, 0.75f, 0.7f)));
  }

  void AddSun(Vector3 euler) {
    GameObject* sun = eng.scene.CreateObject("sun");
    sun->transform()->setLocalEulerAngles(euler);
    auto* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Hard;
    light->shadowDistance = 30;
  }

  // The frame as the application drives it: clear, fill, queue the batches, render.
  template <class Fill>
  void Frame(Fill fill) {
    SpriteMeshRenderer::Clear();
    RenderFactory::dynamicRenderer()->Clear();
    fill();
    RenderFactory::Render();
    SpriteMeshRenderer::Render();
    SpriteMeshRenderer::setIsCleared(false);
    renderer.renderFrame(eng.scene.roots());
  }

  ::testing::AssertionResult Matches(const char* name) {
    return test_support::ScreenMatches(Device().backend(), "tests/render/gl/references", name);
  }

  Engine eng;
  Renderer renderer;
};

inline const SpriteData& Used(const char* name) {
  std::shared_ptr<const Sprite> sprite;
  SpritesPool::TryGetValue(name, sprite);
  if (!sprite) std::abort();
  sprite->texture->filterMode = FilterMode::Point;  // pixel art stays crisp when enlarged
  SpritesPool::spriteToMesh(sprite, nullptr, false);
  return *SpritesPool::FindSpriteData(sprite->identity);
}

}  // namespace batch_pictures
