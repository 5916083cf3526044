#pragma once
// The shared read and write of every message class, driven by the class's field list.
//
//   struct C_Patrol : Packet<C_Patrol, Protocols::C_Patrol> {
//     int32_t type = 0;
//     template <class V> void fields(V& v) { v(type); }
//   };

#include "net/wire/IPacket.h"
#include "net/wire/Protocols.h"
#include "net/wire/Wire.h"

namespace ServerCore {

constexpr size_t FrameHeaderSize = 4;
constexpr size_t MaxFrameSize = 65535;

// Writes a frame of the given id whose body is what writeBody puts in the writer.
template <class WriteBody>
SendSegment WriteFrame(uint16_t id, WriteBody&& writeBody) {
  // Every message gets a window of the largest frame, whatever its real size.
  SendSegment window = SendBufHelper::Open(MaxFrameSize);
  if (window.empty()) return {};
  WireWriter writer(window.data(), MaxFrameSize, FrameHeaderSize);
  writer.writeAt(2, id);
  writeBody(writer);
  if (!writer.ok()) return {};
  writer.writeAt(0, static_cast<uint16_t>(writer.cursor()));
  return SendBufHelper::Close(writer.cursor());
}

}  // namespace ServerCore

template <class Derived, Protocols Id>
class Packet : public IPacket {
 public:
  static constexpr uint16_t ProtocolId = static_cast<uint16_t>(Id);

  uint16_t Protocol() const override { return ProtocolId; }

  bool Read(std::span<const uint8_t> body) override {
    ServerCore::WireReader reader(body);
    static_cast<Derived*>(this)->fields(reader);
    return reader.ok();
  }

  ServerCore::SendSegment Write() const override {
    // The field list only reads the values when it is handed a writer.
    auto& self = const_cast<Derived&>(static_cast<const Derived&>(*this));
    return ServerCore::WriteFrame(ProtocolId, [&](ServerCore::WireWriter& writer) { self.fields(writer); });
  }
};
