#pragma once
// A headless camera frame for the game's pipeline features: an engine with the packaged
// resources, a renderer on the null back end with a screen of the size asked for, a main
// camera, and one pipeline the case fills.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

class PassFixture : public ::testing::Test {
 protected:
  explicit PassFixture(int width = 1080, int height = 1920)
      : backend(width, height), eng({.resourcesRoot = "resources"}), renderer(backend) {
    eng.services.set(&renderer);
    engine::GameObject* go = eng.scene.CreateObject("Main Camera");
    go->transform()->localPosition = {0, 0, -10};
    camera = go->AddComponent<engine::Camera>();
    pipeline = std::make_shared<engine::RenderPipeline>();
    renderer.defaultPipeline = pipeline;
  }

  template <class F>
  F* Add(std::unique_ptr<F> feature) {
    F* raw = feature.get();
    pipeline->AddFeature(std::move(feature));
    return raw;
  }

  // A material whose shader has a pass for each tag, in order.
  static std::shared_ptr<engine::Material> Tagged(const char* name, std::vector<std::string> tags,
                                                  int queue = engine::RenderQueue::Geometry) {
    std::string text;
    for (const auto& tag : tags) text += "#pass " + tag + "\n#vertex\nv\n#fragment\nf\n";
    auto m = std::make_shared<engine::Material>(engine::Shader::Parse(name, text));
    m->setRenderQueue(queue);
    return m;
  }

  engine::MeshRenderer* AddQuad(const std::string& name, std::shared_ptr<engine::Material> m, int layer = 0) {
    engine::GameObject* go = eng.scene.CreateObject(name);
    go->layer = layer;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::Primitives::Quad();
    r->mesh->name = name;
    r->setSharedMaterial(std::move(m));
    return r;
  }

  void Frame() { renderer.renderFrame(eng.scene.roots()); }

  std::shared_ptr<engine::RenderTexture> Global(std::string_view name) {
    return std::dynamic_pointer_cast<engine::RenderTexture>(renderer.globals().GetTexture(name));
  }

  std::vector<std::string> Blits() const {
    std::vector<std::string> out;
    for (const auto& b : backend.blits()) out.push_back(b.sourceName + ">" + b.destinationName);
    return out;
  }

  engine::NullBackend backend;
  engine::Engine eng;
  engine::Renderer renderer;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::RenderPipeline> pipeline;
};
