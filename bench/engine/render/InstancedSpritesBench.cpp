// Frames per second of instanced sprite quads at 1280 x 720, headless on llvmpipe.
// Each frame queues every quad with its 32-byte colour record, renders, and waits for the
// card to finish (glFinish), so the time is the whole frame's.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::Create(
      {.width = 1280, .height = 720, .title = "bench", .headless = true, .vsync = false});
  if (!device) std::abort();
  return *device;
}

void BM_InstancedSpriteQuads(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const char* root = std::getenv("GAME_SOURCE_DIR");
  Engine eng({.resourcesRoot = std::filesystem::path(root ? root : ".") / "resources"});
  Renderer renderer(Device().backend());
  GameObject* go = eng.scene.CreateObject("Main Camera");
  go->transform()->localPosition = {0, 0, -10};
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 36;

  auto quad = Primitives::Quad(1.0f);
  auto material = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  material->enableInstancing = true;
  material->blend = BlendMode::Alpha;
  auto sheet = std::make_shared<Texture2D>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) sheet->SetPixel(x, y, Color(1, 1, 1, ((x / 8 + y / 8) % 2) ? 1.0f : 0.5f));
  material->SetTexture("_BaseMap", sheet);

  std::vector<Matrix4x4> matrices(static_cast<size_t>(count));
  std::vector<InstanceRecord> records(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    float x = static_cast<float>((i * 37) % 128) - 64.0f, y = static_cast<float>((i * 53) % 72) - 36.0f;
    matrices[i] = Matrix4x4::Translate({x, y, static_cast<float>(i % 10)});
    records[i] = {{(i % 7) / 7.0f, (i % 5) / 5.0f, 1, 1}, {0, 0, 0, 0}};
  }
  auto frame = [&] {
    renderer.instancedDraws().Add({.mesh = quad, .material = material}, matrices, records);
    renderer.renderFrame(eng.scene.roots());
    glFinish();
  };
  for (int i = 0; i < 3; ++i) frame();  // warm up: shaders, uploads, storage
  long long before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws_per_frame"] = renderer.stats().drawCalls;
  state.counters["instances"] = renderer.stats().instances;
}
BENCHMARK(BM_InstancedSpriteQuads)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine
