#pragma once
// The server's public RSA key, as it sends it: XML text of the form
// <RSAKeyValue><Modulus>Base64</Modulus><Exponent>Base64</Exponent></RSAKeyValue>.
//
//   auto key = RsaPublicKey::FromXml(text);            // nullopt: not a usable key (logged)
//   if (key->Fingerprint() != pinned) refuse();         // hex SHA-256 of the DER public key
//   auto sealed = key->Encrypt(bytes);                  // PKCS#1 v1.5; nullopt if too long
//   SendSegment frame = CryptoRSA::EncryptPacket(plainFrame, text);
//
// The fingerprint is what --server-key pins: lowercase hex of the SHA-256 of the key's DER
// SubjectPublicKeyInfo, the same value `openssl pkey -pubin -outform der | sha256sum` prints.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/wire/SendBuf.h"

struct evp_pkey_st;

namespace ServerCore {

class RsaPublicKey {
 public:
  static std::optional<RsaPublicKey> FromXml(std::string_view xml);
  // Big-endian modulus and exponent bytes.
  static std::optional<RsaPublicKey> FromComponents(std::span<const uint8_t> modulus,
                                                    std::span<const uint8_t> exponent);

  std::string Fingerprint() const;
  size_t ModulusBytes() const;
  std::optional<std::vector<uint8_t>> Encrypt(std::span<const uint8_t> plain) const;

 private:
  struct Free {
    void operator()(evp_pkey_st* key) const;
  };
  explicit RsaPublicKey(evp_pkey_st* key) : key_(key, Free{}) {}
  std::shared_ptr<evp_pkey_st> key_;
};

class CryptoRSA {
 public:
  // nullopt when the key text is unusable or the bytes do not fit the key.
  static std::optional<std::vector<uint8_t>> RSAEncrypt(std::span<const uint8_t> buf,
                                                        std::string_view publicKey);
  // A new frame in this thread's send chunk: the plain frame's id, its body (to the end of
  // the segment) sealed under the key. Empty on failure.
  static SendSegment EncryptPacket(std::span<const uint8_t> plainFrame, const RsaPublicKey& key);
  static SendSegment EncryptPacket(std::span<const uint8_t> plainFrame, std::string_view publicKey);
};

// Lowercase hex of the SHA-256 of the bytes.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace ServerCore
