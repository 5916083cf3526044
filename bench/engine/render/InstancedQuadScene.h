#pragma once
// The bare instanced-quad frame: a camera and `count` alpha-blended quads of one unlit
// material, each with its 32-byte colour record, queued as one instanced draw per frame.
// Other benchmarks draw it beside their own frame to compare with it in the same run.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine::bench {

inline std::filesystem::path ResourcesRoot() {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "resources";
}

class InstancedQuadScene {
 public:
  InstancedQuadScene(RenderBackend& backend, int count)
      : eng_({.resourcesRoot = ResourcesRoot()}), renderer_(backend) {
    GameObject* go = eng_.scene.CreateObject("Main Camera");
    go->transform()->localPosition = {0, 0, -10};
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 36;

    quad_ = Primitives::Quad(1.0f);
    material_ = std::make_shared<Material>(LoadShader(eng_.resources, "Unlit"));
    if (!material_->shader) std::abort();
    material_->enableInstancing = true;
    material_->blend = BlendMode::Alpha;
    auto sheet = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) sheet->SetPixel(x, y, Color(1, 1, 1, ((x / 8 + y / 8) % 2) ? 1.0f : 0.5f));
    material_->SetTexture("_BaseMap", sheet);

    matrices_.resize(static_cast<size_t>(count));
    records_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      float x = static_cast<float>((i * 37) % 128) - 64.0f, y = static_cast<float>((i * 53) % 72) - 36.0f;
      matrices_[i] = Matrix4x4::Translate({x, y, static_cast<float>(i % 10)});
      records_[i] = {{(i % 7) / 7.0f, (i % 5) / 5.0f, 1, 1}, {0, 0, 0, 0}};
    }
  }

  // Queues the quads and renders the frame (the caller waits for the card if it wants).
  void Frame() {
    renderer_.instancedDraws().Add({.mesh = quad_, .material = material_}, matrices_, records_);
    renderer_.renderFrame(eng_.scene.roots());
  }

  Renderer& renderer() { return renderer_; }

 private:
  Engine eng_;
  Renderer renderer_;
  std::shared_ptr<Mesh> quad_;
  std::shared_ptr<Material> material_;
  std::vector<Matrix4x4> matrices_;
  std::vector<InstanceRecord> records_;
};

}  // namespace engine::bench
