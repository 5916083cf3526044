#pragma once
// The game server's RSA key pair, made fresh at every start.
//
//   ServerKey key(2048);
//   send(key.Xml());                      // RSAKeyValue text with modulus and exponent
//   print(key.Fingerprint());             // what the client pins with --server-key
//   auto plain = key.Decrypt(sealed);     // PKCS#1 v1.5; nullopt when it does not open

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct evp_pkey_st;

namespace localserver {

class ServerKey {
 public:
  explicit ServerKey(unsigned bits);
  ~ServerKey();
  ServerKey(const ServerKey&) = delete;
  ServerKey& operator=(const ServerKey&) = delete;

  bool ok() const { return key_ != nullptr; }
  std::string Xml() const;
  std::string Fingerprint() const;
  std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> sealed) const;

 private:
  std::vector<uint8_t> component(const char* name) const;
  evp_pkey_st* key_;
};

}  // namespace localserver
