// 10,000 sprite placements of 100 distinct sprites per frame through the sprite batches.
// BM_SpriteBatchFrame draws them at 1280 x 720, headless on llvmpipe, and waits for the card
// (glFinish), so the time is the whole frame's; BM_SpriteBatchCollect measures only the
// collecting and queueing, against the null back end. BM_SpriteBatchesBesideBareQuads
// alternates that frame with the bare instanced-quad frame of bench/engine/render (10,000
// quads), so both rates come from the same load, and reports their ratio; its first argument
// turns the GL back end's state cache on (1) or off (0). It splits the sprite frame into the
// time until every draw is queued (on llvmpipe this includes the driver's vertex work and
// triangle binning on this thread) and the wait for the rasteriser threads. Its second
// argument (1) draws the same six-vertex cards as two triangles instead of the standing
// mesh's four, to show what the triangle count costs: with this shader that covers the same
// pixels, and only where coplanar cards tie in depth does the rounding pick another winner.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/engine/render/InstancedQuadScene.h"
#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "render/SpriteMeshRenderer.h"
#include "render/SpriteMeshes.h"

namespace {

constexpr int kSprites = 100;
constexpr int kPlacements = 10000;

engine::GraphicsDevice& Device() {
  static std::unique_ptr<engine::GraphicsDevice> device = engine::GraphicsDevice::create(
      {.width = 1280, .height = 720, .title = "bench", .headless = true, .vsync = false});
  if (!device) std::abort();
  return *device;
}

using engine::bench::ResourcesRoot;

void ReportSent(benchmark::State& state, const engine::BackendCounters& sent, const char* prefix = "") {
  state.counters[std::string(prefix) + "state_changes"] = sent.stateChanges;
  state.counters[std::string(prefix) + "program_binds"] = sent.programBinds;
  state.counters[std::string(prefix) + "uniform_uploads"] = sent.uniformUploads;
}

// A 320 x 320 sheet cut into 10 x 10 sprites of 32 x 32, each a standing mesh of its own.
// `twoTriangles` covers each card with two triangles through its corners instead.
std::vector<SpriteData> MakeSprites(engine::Resources& resources, bool twoTriangles = false) {
  auto sheet = std::make_shared<engine::Texture2D>(320, 320);
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x) {
      bool inside = (x % 32 - 16) * (x % 32 - 16) + (y % 32 - 16) * (y % 32 - 16) < 196;
      sheet->SetPixel(x, y, engine::Color(x / 320.0f, y / 320.0f, 0.5f, inside ? 1.0f : 0.0f));
    }
  sheet->Apply();
  auto material = engine::LoadMaterial(resources, "materials/SpriteStand");
  if (!material) std::abort();
  std::vector<SpriteData> sprites;
  for (int i = 0; i < kSprites; ++i) {
    auto s = std::make_shared<Sprite>();
    s->name = "bench_" + std::to_string(i);
    s->rect = engine::Rect(static_cast<float>(i % 10 * 32), static_cast<float>(i / 10 * 32), 32, 32);
    s->pivot = {16, 0};
    s->textureWidth = s->textureHeight = 320;
    s->texture = sheet;
    std::shared_ptr<engine::Mesh> mesh = SpriteToMesh(*s);
    if (twoTriangles) mesh->SetTriangles({0, 1, 4, 4, 1, 5}, 0);
    sprites.push_back({.material = material, .mesh = mesh, .sprite = s, .texture = sheet});
  }
  return sprites;
}

void Collect(const std::vector<SpriteData>& sprites) {
  const std::array<float, 8> colors{1, 1, 1, 1, 0, 0, 0, 0};
  SpriteMeshRenderer::Clear();
  for (int i = 0; i < kPlacements; ++i) {
    float x = static_cast<float>(i % 125) * 0.16f - 10.0f, z = static_cast<float>(i / 125) * 0.2f - 4.0f;
    SpriteMeshRenderer::insertSpriteData(sprites[i % kSprites], {x, 0, z, i % 2 ? 1.0f : 2.0f}, {0, 0}, 0, 1,
                                         1, -0.01f * static_cast<float>(i % 3), colors);
  }
  SpriteMeshRenderer::Render();
  SpriteMeshRenderer::setIsCleared(false);
}

void AddCamera(engine::Engine& eng) {
  engine::GameObject* go = eng.scene.CreateObject("Main Camera");
  go->transform()->localPosition = {0, 9, -12};
  go->transform()->setLocalEulerAngles({40, 0, 0});
  go->AddComponent<engine::Camera>()->fieldOfView = 60;
}

void BM_SpriteBatchFrame(benchmark::State& state) {
  engine::Engine eng({.resourcesRoot = ResourcesRoot()});
  engine::Renderer renderer(Device().backend());
  eng.services.set(&renderer);
  BatchTarget::Bind(eng);
  AddCamera(eng);
  std::vector<SpriteData> sprites = MakeSprites(eng.resources);
  SpriteMeshRenderer::init();
  auto frame = [&] {
    Collect(sprites);
    renderer.renderFrame(eng.scene.roots());
    glFinish();
  };
  for (int i = 0; i < 3; ++i) frame();  // warm up: shaders, uploads, storage
  for (auto _ : state) frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws_per_frame"] = renderer.stats().drawCalls;
  state.counters["instances"] = renderer.stats().instances;
  ReportSent(state, Device().backend().lastFrameCounters());
  SpriteMeshRenderer::Reset();
  BatchTarget::Unbind();
  eng.services.set<engine::Renderer>(nullptr);
}
BENCHMARK(BM_SpriteBatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpriteBatchesBesideBareQuads(benchmark::State& state) {
  engine::GlBackend& gl = Device().backend();
  gl.setStateCaching(state.range(0) != 0);
  engine::bench::InstancedQuadScene quads(gl, kPlacements);
  engine::Engine eng({.resourcesRoot = ResourcesRoot()});
  engine::Renderer renderer(gl);
  eng.services.set(&renderer);
  BatchTarget::Bind(eng);  // the sprite batches draw for this engine, not the quads'
  AddCamera(eng);
  std::vector<SpriteData> sprites = MakeSprites(eng.resources, state.range(1) != 0);
  SpriteMeshRenderer::init();
  auto quadFrame = [&] {
    quads.Frame();
    glFinish();
  };
  auto spriteQueue = [&] {
    Collect(sprites);
    renderer.renderFrame(eng.scene.roots());
  };
  for (int i = 0; i < 3; ++i) {  // warm up: shaders, uploads, storage
    quadFrame();
    spriteQueue();
    glFinish();
  }
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> quadTime{}, spriteTime{}, spriteQueueTime{};
  engine::BackendCounters quadSent, spriteSent;
  for (auto _ : state) {
    auto t0 = Clock::now();
    quadFrame();
    auto t1 = Clock::now();
    quadSent = gl.lastFrameCounters();
    spriteQueue();
    auto t2 = Clock::now();
    glFinish();
    spriteTime += Clock::now() - t1;
    spriteQueueTime += t2 - t1;
    quadTime += t1 - t0;
    spriteSent = gl.lastFrameCounters();
  }
  auto frames = static_cast<double>(state.iterations());
  state.counters["bare_fps"] = frames / quadTime.count();
  state.counters["sprite_fps"] = frames / spriteTime.count();
  state.counters["ratio"] = quadTime.count() / spriteTime.count();
  state.counters["sprite_draws"] = renderer.stats().drawCalls;
  state.counters["sprite_triangles"] = renderer.stats().triangles;
  state.counters["sprite_queue_ms"] = 1000.0 * spriteQueueTime.count() / frames;
  state.counters["sprite_wait_ms"] = 1000.0 * (spriteTime - spriteQueueTime).count() / frames;
  ReportSent(state, spriteSent);
  ReportSent(state, quadSent, "bare_");
  SpriteMeshRenderer::Reset();
  BatchTarget::Unbind();
  eng.services.set<engine::Renderer>(nullptr);
  gl.setStateCaching(true);
}
BENCHMARK(BM_SpriteBatchesBesideBareQuads)
    ->ArgNames({"caching", "two_triangles"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

void BM_SpriteBatchCollect(benchmark::State& state) {
  engine::Engine eng({.resourcesRoot = ResourcesRoot()});
  engine::NullBackend backend;
  engine::Renderer renderer(backend);
  eng.services.set(&renderer);
  BatchTarget::Bind(eng);
  std::vector<SpriteData> sprites = MakeSprites(eng.resources);
  SpriteMeshRenderer::init();
  for (auto _ : state) {
    Collect(sprites);
    benchmark::DoNotOptimize(renderer.instancedDraws().size());
    renderer.instancedDraws().Reset();
  }
  state.counters["placements_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPlacements, benchmark::Counter::kIsRate);
  SpriteMeshRenderer::Reset();
  BatchTarget::Unbind();
  eng.services.set<engine::Renderer>(nullptr);
}
BENCHMARK(BM_SpriteBatchCollect)->Unit(benchmark::kMillisecond);

}  // namespace
