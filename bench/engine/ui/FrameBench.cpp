// Whole frames of a steady game screen: 10,000 moving objects (every tenth drawn, one in a
// hundred running routines), a few particle effects and a UI screen of 500 labels and 500
// images, through the real frame (Scene::frame with the UI, the particle hook and the
// renderer on a back end that draws nothing). Reports heap allocations per frame once
// warmed up; the goal is none.
//
//   engine_ui_bench --benchmark_filter=SteadyFrame

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// Draws nothing and keeps nothing: the frame's own allocations are what is counted.
class SilentBackend : public RenderBackend {
 public:
  SilentBackend() { ResizeScreen(1080, 1920); }
  std::shared_ptr<RenderTexture> screen() override { return screen_; }
  void ResizeScreen(int width, int height) override {
    screen_ =
        std::make_shared<RenderTexture>(RenderTextureDesc{.width = width, .height = height, .depthBits = 32});
  }
  void SetTarget(RenderTexture*, const Rect&) override {}
  void Clear(bool, bool, Color) override {}
  void Draw(const DrawItem&) override { ++draws; }
  void Blit(const BlitItem&) override {}
  bool ReadPixels(RenderTexture&, std::vector<Color32>&) override { return false; }
  long long draws = 0;

 private:
  std::shared_ptr<RenderTexture> screen_;
};

struct Drift : Component {
  void Update() override {
    Vector3& p = transform()->localPosition;
    p.x = p.x > 50 ? -50 : p.x + 0.01f;
  }
};

// A routine that waits a frame, and one that waits for the end of each frame.
struct Pulse : Component {
  static Routine EveryFrame(Pulse* self) {
    for (;;) {
      ++self->beats;
      co_await NextFrame{};
    }
  }
  static Routine EveryFrameEnd(Pulse* self) {
    for (;;) {
      ++self->beats;
      co_await EndOfFrame{};
    }
  }
  void Start() override {
    StartRoutine(EveryFrame(this));
    StartRoutine(EveryFrameEnd(this));
  }
  int beats = 0;
};

std::filesystem::path ResourcesRoot() {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "resources";
}

struct SteadyGame {
  SteadyGame()
      : eng({.resourcesRoot = ResourcesRoot()}),
        ui(eng.scene),
        renderer(backend),
        particles(renderer, eng.scene) {
    ui.setScreenSize(1080, 1920);
    ui.attachRenderer(renderer);
    eng.scene.addHook(FrameStage::Render, [this] { renderer.renderFrame(eng.scene.roots()); });
    // A listener with more state than a function keeps in place, as a mirror's would have.
    renderer.AddBeginCameraListener(
        [this, frames = &camerasSeen, main = &backend](Camera&) { *frames += main->draws >= 0 ? 1 : 0; });

    GameObject* mainGo = eng.scene.CreateObject("Main Camera");
    mainGo->transform()->localPosition = {0, 0, -60};
    auto* main = mainGo->AddComponent<Camera>();
    main->cullingMask = Layers::Everything & ~(1u << Layers::UI);
    GameObject* uiGo = eng.scene.CreateObject("UICamera");
    uiGo->transform()->localPosition = {0, 0, -10};
    auto* uiCam = uiGo->AddComponent<Camera>();
    uiCam->orthographic = true;
    uiCam->orthographicSize = 960;
    uiCam->depth = 1;
    uiCam->cullingMask = 1u << Layers::UI;

    // 100 groups of 100 moving objects; every tenth has a mesh.
    auto quad = Primitives::Quad(0.5f);
    auto material = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
    for (int g = 0; g < 100; ++g) {
      GameObject* group = eng.scene.CreateObject("group");
      for (int i = 0; i < 100; ++i) {
        GameObject* go = eng.scene.CreateObject("thing", group);
        go->transform()->localPosition = {static_cast<float>(i - 50), static_cast<float>(g - 50) * 0.5f, 0};
        go->AddComponent<Drift>();
        if (i == 0) go->AddComponent<Pulse>();
        if (i % 10 == 0) {
          auto* r = go->AddComponent<MeshRenderer>();
          r->mesh = quad;
          r->setSharedMaterial(material);
        }
      }
    }
    for (int i = 0; i < 4; ++i) {
      GameObject* fx = eng.scene.CreateObject("effect");
      fx->transform()->localPosition = {i * 10.0f - 15, 0, 0};
      auto* ps = fx->AddComponent<ParticleSystem>();
      ps->rateOverTime = 30;
      ps->startLifetime = 1;
      fx->AddComponent<ParticleSystemRenderer>()->sharedMaterial = material;
    }

    // 500 cells, each an image with a label over it.
    GameObject* root = eng.scene.CreateObject("uiroot");
    root->layer = Layers::UI;
    root->AddComponent<Canvas>()->setWorldCamera(uiCam);
    for (int i = 0; i < 500; ++i) {
      float x = -500.0f + (i % 20) * 50, y = 900.0f - (i / 20) * 70;
      GameObject* cell = eng.scene.CreateObject("cell", root);
      auto* rt = RectTransform::ensure(cell);
      rt->setSizeDelta({48, 68});
      rt->setAnchoredPosition({x, y});
      cell->AddComponent<Image>()->setColor(Color(0.2f, 0.3f, 0.5f));
      GameObject* text = eng.scene.CreateObject("Label", cell);
      RectTransform::ensure(text)->stretchToParent();
      auto* label = text->AddComponent<Label>();
      label->setFontSize(20);
      label->setText("Lv." + std::to_string(i));
    }
  }

  Engine eng;
  UiSystem ui;
  SilentBackend backend;
  Renderer renderer;
  ParticleRenderHook particles;
  long long camerasSeen = 0;
};

// One iteration is one frame; 1,000 of them after five seconds of warm-up.
void BM_SteadyFrame(benchmark::State& state) {
  SteadyGame game;
  game.eng.runFrames(300, 1.0f / 60);  // warm up: glyphs, buffers, particle lists at their size
  long long before = AllocationCount();
  for (auto _ : state) game.eng.runFrame(1.0f / 60);
  long long allocations = AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["allocs_total"] = static_cast<double>(allocations);
  state.counters["draws_per_frame"] = game.renderer.stats().drawCalls;
  state.counters["ui_batches"] = game.ui.stats().batches;
}
BENCHMARK(BM_SteadyFrame)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine::ui
