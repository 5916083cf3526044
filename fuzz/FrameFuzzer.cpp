// Feeds arbitrary bytes to the receive path: the frame cutter, then every frame's body to
// its server message's reader through the registry (handlers are not run). A message that
// reads must write itself again, and the written body must read back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "net/MainThreadExecutor.h"
#include "net/PacketHandler.h"
#include "net/PacketManager.h"
#include "net/wire/FrameCutter.h"

namespace {

struct Registry {
  Registry() { engine::Log::setEnabled(false); }
  engine::MainThreadQueue queue;
  PacketHandler handler{MainThreadExecutor(queue)};
  PacketManager manager{handler};
};

std::vector<uint8_t> bodyOf(const IPacket& message) {
  ServerCore::SendSegment frame = message.Write();
  auto bytes = frame.bytes();
  if (bytes.size() < 4) std::abort();  // a body that read from a frame always fits one
  return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

void checkRewrite(const PacketManager& manager, uint16_t id, const PacketPtr& message) {
  std::vector<uint8_t> first = bodyOf(*message);
  PacketPtr again = manager.MakePacket(nullptr, first, id);
  if (!again) std::abort();  // our own writing refused by our own reading
  std::vector<uint8_t> second = bodyOf(*again);
  if (first != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Registry registry;
  std::span<const uint8_t> stream(data, size);
  ServerCore::CutFrames(stream, [&](std::span<const uint8_t> frame) {
    uint16_t id = ServerCore::FrameId(frame);
    // Each body in a block of its own size, so reading past it is caught.
    std::span<const uint8_t> body = ServerCore::FrameBody(frame);
    auto exact = std::make_unique<uint8_t[]>(body.size() + (body.empty() ? 1 : 0));
    std::memcpy(exact.get(), body.data(), body.size());
    registry.manager.OnRecvPacket(nullptr, std::span<const uint8_t>(exact.get(), body.size()), id,
                                  [&](DummyClient::ServerSession*, const PacketPtr& message) {
                                    checkRewrite(registry.manager, id, message);
                                  });
  });
  return 0;
}
