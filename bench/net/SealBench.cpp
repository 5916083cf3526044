// A request as the session sends it, on one core: written into the send chunk, its body
// sealed under the session's AES key and framed again (the path of every request after
// the handshake). Target: a million or more a second.

#include <benchmark/benchmark.h>

#include "net/CryptoAES.h"
#include "net/messages/AllMessages.h"

namespace {

template <class T>
void sealRequest(benchmark::State& state, T request) {
  ServerCore::CryptoAES aes;
  aes.KeyCreate();
  for (auto _ : state) {
    ServerCore::SendSegment plain = request.Write();
    ServerCore::SendSegment sealed = ServerCore::EncryptPacket2(plain.bytes(), aes);
    benchmark::DoNotOptimize(sealed.count);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SealPlayStage(benchmark::State& state) {
  C_PlayStage request;
  request.stageValue = 12;
  sealRequest(state, request);
}
BENCHMARK(BM_SealPlayStage);

void BM_SealServerCheck(benchmark::State& state) { sealRequest(state, C_ServerCheck{}); }
BENCHMARK(BM_SealServerCheck);

void BM_DecryptAnswer(benchmark::State& state) {
  ServerCore::CryptoAES aes;
  aes.KeyCreate();
  S_PlayStage answer;
  ServerCore::SendSegment plain = answer.Write();
  auto sealed = aes.Encrypt(plain.bytes().subspan(4));
  for (auto _ : state) {
    auto opened = aes.Decrypt(sealed);
    benchmark::DoNotOptimize(opened);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecryptAnswer);

}  // namespace
