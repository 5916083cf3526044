#pragma once
// Keeping the connection alive and checking the build: the ping that proves the session
// answers, and the lobby's periodic question whether this client is still the server's build.

#include <cstdint>

#include "net/wire/Packet.h"

struct C_PING : Packet<C_PING, Protocols::C_PING> {
  int32_t heartbit = 0;  // always sent as 0
  template <class V>
  void fields(V& v) {
    v(heartbit);
  }
};

struct S_PONG : Packet<S_PONG, Protocols::S_PONG> {
  int32_t heartbit = 0;  // not examined
  template <class V>
  void fields(V& v) {
    v(heartbit);
  }
};

struct C_ServerCheck : Packet<C_ServerCheck, Protocols::C_ServerCheck> {
  template <class V>
  void fields(V&) {}
};

struct S_ServerCheck : Packet<S_ServerCheck, Protocols::S_ServerCheck> {
  bool build = false;  // true while this client is on the server's current build
  template <class V>
  void fields(V& v) {
    v(build);
  }
};
