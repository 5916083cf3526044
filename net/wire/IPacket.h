#pragma once
// One message of the game protocol.
//
//   C_Patrol request;  request.type = 0;
//   ServerCore::SendSegment frame = request.Write();   // whole frame, in this thread's chunk
//   auto answer = std::make_shared<S_Patrol>();
//   if (!answer->Read(body)) drop();                   // body = the bytes after the header
//
// Server messages are game data once read: they are held by std::shared_ptr and passed on
// as they are.

#include <cstdint>
#include <memory>
#include <span>

#include "net/wire/SendBuf.h"

class IPacket {
 public:
  virtual ~IPacket() = default;
  virtual uint16_t Protocol() const = 0;
  // Fills the fields from a body; false when the body ends before the last field
  // (the fields are then partly filled and must not be used).
  virtual bool Read(std::span<const uint8_t> body) = 0;
  // The whole frame; empty when the message would not fit in a frame.
  virtual ServerCore::SendSegment Write() const = 0;
};

using PacketPtr = std::shared_ptr<IPacket>;
