// One PlayOneShot of a cached clip while 32 pool sources are busy: the walk over the pool
// (turning down those of the same clip) and the reuse of the one idle source. Projectiles
// call it many times inside the stage frame's logic budget. Each iteration then frees the
// source again (Stop and deactivate, as the frame's sweep does), so the pool stays at 33.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/gamemanager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

std::shared_ptr<const engine::AudioClip> tone(const char* name, float seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * 8000), 0.1f);
  return engine::AudioClip::fromSamples(name, 8000, 1, std::move(samples));
}

void BM_PlayOneShotCached(benchmark::State& state, bool busyPlaySameClip) {
  engine::Log::setEnabled(false);
  engine::Engine eng;
  engine::AudioSystem audio(eng, {.headless = true});
  auto* gm = eng.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
  gm->clips["shot"] = tone("shot", 60.0f);
  gm->clips["loop"] = tone("loop", 60.0f);
  const char* busyClip = busyPlaySameClip ? "shot" : "loop";
  // 33 sources, then 32 of them busy with their own clip; the first stays idle.
  for (int i = 0; i < 33; ++i) gm->PlayOneShot(busyClip, {}, 1.0f);
  for (auto& h : gm->audiosources) h->Stop();
  gm->DeactivateIdleSources();
  for (int i = 0; i < 32; ++i) gm->PlayOneShot(busyClip, {}, 1.0f);
  engine::AudioSource* idle = gm->audiosources.front().get();

  int64_t n = 0;
  for (auto _ : state) {
    gm->PlayOneShot("shot", {1, 0, 2}, 1.0f);
    idle->Stop();
    idle->gameObject()->SetActive(false);
    // Keep the turned-down volumes away from denormals.
    if (busyPlaySameClip && (++n & 63) == 0)
      for (auto& h : gm->audiosources) h->setVolume(1.0f);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_PlayOneShotCached, busy_other_clip, false);
BENCHMARK_CAPTURE(BM_PlayOneShotCached, busy_same_clip, true);

}  // namespace
