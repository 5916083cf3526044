#pragma once
// The registry of server messages: id -> factory that reads the body, id -> handler.
//
//   PacketManager manager(handler);                       // fills both maps (Register)
//   manager.OnRecvPacket(session, body, id);              // socket thread, frame by frame
//   manager.OnRecvPacket(session, body, id, callback);    // read only, callback instead of handler
//
// Exactly the 52 server ids have entries. A frame of any other id is dropped silently; a
// body that ends before its last field is logged (name, size, where the read stopped) and
// dropped. The maps are filled once, by the constructor, and only read afterwards, so any
// number of threads may dispatch. The handler must outlive the manager.

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "net/PacketHandler.h"
#include "net/ServerSessionFwd.h"
#include "net/wire/IPacket.h"

class PacketManager {
 public:
  using Session = DummyClient::ServerSession;
  using MakeFunc = std::function<PacketPtr(Session*, std::span<const uint8_t>)>;
  using HandlerFunc = std::function<void(Session*, const PacketPtr&)>;

  explicit PacketManager(PacketHandler& handler);
  PacketManager(const PacketManager&) = delete;
  PacketManager& operator=(const PacketManager&) = delete;

  void OnRecvPacket(Session* session, std::span<const uint8_t> body, uint16_t id,
                    const HandlerFunc& onRecvCallback = {}) const;
  void HandlePacket(Session* session, const PacketPtr& message) const;

  // The message read from a body, or nullptr for an unknown id or a refused body.
  PacketPtr MakePacket(Session* session, std::span<const uint8_t> body, uint16_t id) const;

  bool HasFactory(uint16_t id) const { return _makeFunc.count(id) != 0; }
  bool HasHandler(uint16_t id) const { return _handler.count(id) != 0; }
  // Every id with a factory, in ascending order.
  std::vector<uint16_t> RegisteredIds() const;

 private:
  void Register();
  template <class T>
  void add(void (PacketHandler::*handler)(Session*, const PacketPtr&));

  // The handler whose S_<Name>Handler members the entries of _handler call.
  PacketHandler& packetHandler_;
  std::unordered_map<uint16_t, MakeFunc> _makeFunc;
  std::unordered_map<uint16_t, HandlerFunc> _handler;
};
