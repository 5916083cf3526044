// A busy screen: 500 labels and 500 images on one canvas, rebuilt and drawn.
//
//   engine_ui_bench --benchmark_filter=Screen

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

struct Screen {
  Screen() : eng({.resourcesRoot = "resources"}), ui(eng.scene), renderer(backend) {
    ui.setScreenSize(1080, 1920);
    backend.ResizeScreen(1080, 1920);
    GameObject* camGo = eng.scene.CreateObject("UICamera");
    camGo->transform()->localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 960;
    GameObject* root = eng.scene.CreateObject("uiroot");
    root->AddComponent<Canvas>()->setWorldCamera(cam);
    for (int i = 0; i < 500; ++i) {
      float x = -500.0f + (i % 20) * 50, y = 900.0f - (i / 20) * 70;
      GameObject* cell = eng.scene.CreateObject("cell", root);
      auto* rt = RectTransform::ensure(cell);
      rt->setSizeDelta({48, 68});
      rt->setAnchoredPosition({x, y});
      cell->AddComponent<Image>()->setColor(Color(0.2f, 0.3f, 0.5f));
      GameObject* text = eng.scene.CreateObject("Label", cell);
      RectTransform::ensure(text)->stretchToParent();
      labels.push_back(text->AddComponent<Label>());
      labels.back()->setFontSize(20);
      labels.back()->setText("Lv." + std::to_string(i));
    }
    // Warm: glyphs in the atlas, and both batch buffers of the canvas (they swap each time) sized.
    ui.Rebuild();
    ui.Rebuild();
  }
  ~Screen() { ui.detachRenderer(); }  // the renderer goes first
  Engine eng;
  UiSystem ui;
  NullBackend backend;
  Renderer renderer;
  std::vector<Label*> labels;
};

// Nothing changed: transforms and batching only.
void BM_ScreenRebuildUnchanged(benchmark::State& state) {
  Screen s;
  long long before = AllocationCount();
  for (auto _ : state) s.ui.Rebuild();
  state.counters["allocs_per_rebuild"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["vertices"] = s.ui.stats().vertices;
  state.counters["batches"] = s.ui.stats().batches;
}
BENCHMARK(BM_ScreenRebuildUnchanged)->Unit(benchmark::kMicrosecond);

// Every label gets new text each frame: layout of all 500 as well.
void BM_ScreenRebuildNewTexts(benchmark::State& state) {
  Screen s;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < s.labels.size(); ++i) s.labels[i]->setText(std::to_string((frame + i) % 1000));
    s.ui.Rebuild();
  }
  state.counters["vertices"] = s.ui.stats().vertices;
}
BENCHMARK(BM_ScreenRebuildNewTexts)->Unit(benchmark::kMicrosecond);

// Rebuild and one frame of the renderer (null back end): the whole CPU side of a UI frame.
void BM_ScreenRebuildAndDraw(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.ui.Rebuild();
    s.renderer.renderFrame(s.eng.scene.roots());
    s.backend.ClearRecords();
  }
  state.counters["draws"] = s.renderer.stats().drawCalls;
}
BENCHMARK(BM_ScreenRebuildAndDraw)->Unit(benchmark::kMicrosecond);

// A list of 500 rows (image and label each) in a vertical group with a fitter: the layout
// pass and the batching of a long scroll list.
void BM_ListLayoutAndRebuild(benchmark::State& state) {
  Engine eng({.resourcesRoot = "resources"});
  UiSystem ui(eng.scene);
  GameObject* root = eng.scene.CreateObject("uiroot");
  root->AddComponent<Canvas>();
  GameObject* content = eng.scene.CreateObject("Content", root);
  auto* crt = RectTransform::ensure(content);
  crt->setAnchors({0, 1}, {1, 1});
  crt->setPivot({0.5f, 1});
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  group->childControlHeight = true;
  group->childControlWidth = true;
  group->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 500; ++i) {
    GameObject* row = eng.scene.CreateObject("row", content);
    RectTransform::ensure(row);
    row->AddComponent<LayoutElement>()->preferredHeight = 90;
    row->AddComponent<Image>();
    GameObject* text = eng.scene.CreateObject("Label", row);
    RectTransform::ensure(text)->stretchToParent();
    text->AddComponent<Label>()->setText("Item " + std::to_string(i));
  }
  ui.Rebuild();
  ui.Rebuild();
  long long before = AllocationCount();
  for (auto _ : state) ui.Rebuild();
  state.counters["allocs_per_rebuild"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["batches"] = ui.stats().batches;
}
BENCHMARK(BM_ListLayoutAndRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine::ui
