// The currency snapshot asked for on the main thread until its answer is applied to the
// player, against a localserver on loopback. The main-thread queue is drained as soon as
// the answer's action is posted, not at frame pace, so this is the client's and the
// loopback's part of a request; the median is what counts (at most 1 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "tests/e2e/LobbyClient.h"

namespace {

void BM_GetCurrencyToSetCurrency(benchmark::State& state) {
  engine::Log::setEnabled(false);
  LocalServer server("/dev/null");
  if (server.api.empty()) {
    state.SkipWithError("localserver did not start");
    return;
  }
  LobbyClient client(GAME_RESOURCES_DIR, configOf(server));
  if (!client.signIn()) {
    state.SkipWithError("sign-in or initial data failed");
    return;
  }
  int applied = 0;
  client.gm->OnCurrencyChanged.Subscribe([&] { ++applied; });
  std::vector<double> micros;
  micros.reserve(4096);
  for (auto _ : state) {
    int before = applied;
    auto start = std::chrono::steady_clock::now();
    client.network.GetCurrency();
    while (applied == before) client.eng.mainThread.Drain();
    auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    micros.push_back(took * 1e6);
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
  state.counters["max_us"] = micros.back();
  engine::Log::setEnabled(true);
}
BENCHMARK(BM_GetCurrencyToSetCurrency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
