#pragma once
// The effects of the server messages, one slot per id; the handlers call them.
//
//   hooks.OnSocketThread<S_BuyEnergy>([&](DummyClient::ServerSession*, const std::shared_ptr<S_BuyEnergy>&) {
//     network.GetCurrency();                      // follow-up request, from the receiving thread
//   });
//   hooks.OnMainThread<S_Patrol>([&](const std::shared_ptr<S_Patrol>& m) { player.Apply(*m); });
//   hooks.TraceWith<S_CurrentEnergy>([](const S_CurrentEnergy& m) { return std::to_string(m.energyAmount);
//   });
//
// An empty slot does nothing (and an empty trace slot traces the handler's own name). Socket
// threads read the slots while sessions run: fill them before the first session, then leave
// them alone.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "net/ServerSessionFwd.h"
#include "net/wire/IPacket.h"
#include "net/wire/Protocols.h"

class PacketHooks {
 public:
  using SocketThreadHook = std::function<void(DummyClient::ServerSession*, const PacketPtr&)>;
  using MainThreadHook = std::function<void(const PacketPtr&)>;
  using TraceText = std::function<std::string(const IPacket&)>;

  // Work on the receiving socket thread, after the flag and before the action is posted.
  template <class T, class F>
  void OnSocketThread(F fn) {
    slot(T::ProtocolId).socketThread = [fn = std::move(fn)](DummyClient::ServerSession* session,
                                                            const PacketPtr& message) {
      fn(session, std::static_pointer_cast<T>(message));
    };
  }

  // The posted action's effects, on the main thread.
  template <class T, class F>
  void OnMainThread(F fn) {
    slot(T::ProtocolId).mainThread = [fn = std::move(fn)](const PacketPtr& message) {
      fn(std::static_pointer_cast<T>(message));
    };
  }

  // A trace line of the message's fields in place of the handler's own name.
  template <class T, class F>
  void TraceWith(F fn) {
    slot(T::ProtocolId).trace = [fn = std::move(fn)](const IPacket& message) {
      return fn(static_cast<const T&>(message));
    };
  }

  // The handlers call these with a message whose class matches its id.
  void RunSocketThread(DummyClient::ServerSession* session, const PacketPtr& message) const;
  void RunMainThread(const PacketPtr& message) const;
  // Empty when no trace text is set for the message's id.
  std::string Trace(const IPacket& message) const;

  void Clear() { slots_ = {}; }

 private:
  struct Slot {
    SocketThreadHook socketThread;
    MainThreadHook mainThread;
    TraceText trace;
  };

  Slot& slot(uint16_t id) { return slots_[id]; }
  const Slot* find(uint16_t id) const { return id < slots_.size() ? &slots_[id] : nullptr; }

  std::array<Slot, ProtocolCount + 1> slots_;
};
