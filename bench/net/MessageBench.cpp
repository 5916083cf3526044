// Encode and decode throughput of every message kind, from samples with every field in use
// (one item in every list, two bytes in every string), and the cost of one answer from the
// registry through the main-thread queue.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/MainThreadExecutor.h"
#include "net/MessageSamples.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/messages/AllMessages.h"

namespace {

template <class T>
std::vector<uint8_t> sampleBody() {
  ServerCore::SendSegment frame = SampleMessage<T>().Write();
  auto bytes = frame.bytes();
  return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

template <class T>
void decode(benchmark::State& state) {
  const std::vector<uint8_t> body = sampleBody<T>();
  for (auto _ : state) {
    auto message = std::make_shared<T>();
    bool ok = message->Read(body);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(message.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

template <class T>
void encode(benchmark::State& state) {
  const T message = SampleMessage<T>();
  size_t frameSize = 0;
  for (auto _ : state) {
    ServerCore::SendSegment frame = message.Write();
    frameSize = frame.count;
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frameSize));
}

// One answer as a socket thread sees it: look-ups, read, trace, flag, post; then the drain.
void dispatchAndDrain(benchmark::State& state) {
  engine::Log::setEnabled(false);
  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager(handler);
  const std::vector<uint8_t> body = sampleBody<S_Patrol>();
  for (auto _ : state) {
    manager.OnRecvPacket(nullptr, body, S_Patrol::ProtocolId);
    queue.Drain();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
  engine::Log::setEnabled(true);
}

const bool registered = [] {
  ForEachMessage(ServerMessages{}, [](auto type) {
    using T = typename decltype(type)::type;
    benchmark::RegisterBenchmark((std::string("Decode/") + ProtocolName(T::ProtocolId)).c_str(), &decode<T>);
  });
  ForEachMessage(ClientMessages{}, [](auto type) {
    using T = typename decltype(type)::type;
    benchmark::RegisterBenchmark((std::string("Encode/") + ProtocolName(T::ProtocolId)).c_str(), &encode<T>);
  });
  benchmark::RegisterBenchmark("DispatchAndDrain/S_Patrol", &dispatchAndDrain);
  return true;
}();

}  // namespace
