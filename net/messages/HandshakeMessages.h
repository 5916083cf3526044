#pragma once
// The handshake that opens every connection: the server's RSA key, the client's sealed AES
// key, then the session token with the client's version, accepted or refused by the server.

#include <cstdint>
#include <string>

#include "net/wire/Packet.h"

// Arrives plain: the only body of the session that is not encrypted.
struct S_CryptoRSA : Packet<S_CryptoRSA, Protocols::S_CryptoRSA> {
  std::string key;  // RSAKeyValue XML: modulus and exponent in Base64
  template <class V>
  void fields(V& v) {
    v(key);
  }
};

// Its body goes out sealed under the server's RSA key.
struct C_CryptoAES : Packet<C_CryptoAES, Protocols::C_CryptoAES> {
  std::string key;  // Base64 of the 32 AES key bytes (44 characters)
  std::string iv;   // Base64 of the 16 IV bytes (24 characters)
  template <class V>
  void fields(V& v) {
    v(key, iv);
  }
};

struct S_Establish : Packet<S_Establish, Protocols::S_Establish> {
  bool isa = false;  // not examined
  template <class V>
  void fields(V& v) {
    v(isa);
  }
};

// The body is 7 bytes plus the two strings' bytes: the plaform code is 16 bits wide.
struct C_Establish : Packet<C_Establish, Protocols::C_Establish> {
  bool isa = false;     // always sent as true
  std::string token;    // the session token from sign-in, or from the last accepted handshake
  std::string version;  // the client version
  int16_t plaform = 0;  // platform code
  template <class V>
  void fields(V& v) {
    v(isa, token, version, plaform);
  }
};

struct S_Establish2 : Packet<S_Establish2, Protocols::S_Establish2> {
  bool isa = false;   // accepted
  int32_t code = 0;   // 1004 a reconnect of a live session, -2 client out of date
  std::string token;  // the new session token
  template <class V>
  void fields(V& v) {
    v(isa, code, token);
  }
};
