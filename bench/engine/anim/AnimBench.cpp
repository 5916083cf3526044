// Curve evaluation (per call) and a clip sampled onto a small subtree (per frame of a map
// decoration or a UI animation).
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/Engine.h"

namespace {

engine::AnimationCurve curveWith(int keys) {
  std::vector<engine::Keyframe> k;
  for (int i = 0; i < keys; ++i) k.push_back({static_cast<float>(i), static_cast<float>(i % 3), 0.5f, -0.5f});
  return engine::AnimationCurve(std::move(k));
}

void BM_CurveEvaluate(benchmark::State& state) {
  engine::AnimationCurve c = curveWith(static_cast<int>(state.range(0)));
  float t = 0.0f;
  const float step = 0.37f;
  const float end = c.lastTime();
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.Evaluate(t));
    t += step;
    if (t > end) t -= end;
  }
}
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(8)->Arg(64);

// Ten nodes two levels deep, each with position, rotation and scale curves.
void BM_ClipSample(benchmark::State& state) {
  engine::Engine eng;
  engine::GameObject* root = eng.scene.CreateObject("root");
  engine::TransformClip clip;
  const char* groups[] = {"left", "right"};
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (int i = 0; i < 10; ++i) {
    std::string group = groups[i / 5];
    if (!root->Find(group)) eng.scene.CreateObject(group, root);
    eng.scene.CreateObject(names[i % 5], root->Find(group));
    std::string path = group + '/' + names[i % 5];
    for (int p = 0; p < static_cast<int>(engine::TransformProperty::Count); ++p)
      clip.SetCurve(path, static_cast<engine::TransformProperty>(p), curveWith(8));
  }
  float t = 0.0f;
  for (auto _ : state) {
    clip.SampleAnimation(root, t);
    t += 1.0f / 60.0f;
    if (t > 7.0f) t = 0.0f;
  }
}
BENCHMARK(BM_ClipSample);

}  // namespace
