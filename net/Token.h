#pragma once
// The sign-in result: the account, its session token (refreshed by every accepted
// handshake) and the game server to connect to. The token is a secret: never log it.

#include <cstdint>
#include <string>

struct TOKEN {
  int32_t id = 0;
  std::string token;
  std::string server;
};

// The open check's reply.
struct ConncetCheck {
  std::string status;
};
