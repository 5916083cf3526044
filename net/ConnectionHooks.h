#pragma once
// The handshake and keep-alive effects, filled into the message hooks once, before the
// first connect:
//
//   InstallConnectionHooks(handler.hooks(), link);   // link: the connection manager
//
// Socket thread: S_CryptoRSA checks the server key against the pinned fingerprint (a
// mismatch, or no pin at all, closes before anything goes out and shows the network error),
// then seals a fresh AES key under it; S_Establish turns on send encryption and presents
// the token; S_Establish2 accepts (Establish, the new token, the reconnect signal for 1004)
// or refuses (close); S_PONG marks the session alive. Main thread: an accepted handshake
// asks for the initial data, a refusal for the version shows the update popup, and
// S_ServerCheck with a stale build shows the restart popup. The hooks call only the link
// and the session they are handed, never a current engine.

#include <cstdint>
#include <string>

class PacketHooks;

class ConnectionLink {
 public:
  virtual ~ConnectionLink() = default;
  // Socket threads.
  virtual std::string ServerKeyPin() const = 0;  // lowercase hex; empty: none configured
  virtual std::string SessionToken() const = 0;
  virtual void ReplaceSessionToken(const std::string& token) = 0;
  virtual int16_t Platform() const = 0;
  virtual void ReconnectAccepted() = 0;  // sets the reconnect signal
  virtual void PongReceived() = 0;       // the keep-alive answer
  virtual void PostNetworkError() = 0;   // posts the network-error popup
  // Main thread.
  virtual void GetInitializeData() = 0;
  virtual void ShowUpdate() = 0;
  virtual void ServerCheckAnswered(bool build) = 0;
};

void InstallConnectionHooks(PacketHooks& hooks, ConnectionLink& link);
// Empties the slots again, for a link about to go: actions already queued for the main
// thread then find nothing to call.
void UninstallConnectionHooks(PacketHooks& hooks);

// The client version presented in the handshake.
inline constexpr const char* ClientVersion = "1.2.1";
