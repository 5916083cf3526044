#pragma once
// A connection's body cipher: AES-256 in ECB mode with PKCS#7 padding.
//
//   CryptoAES aes;
//   aes.KeyCreate();                                   // fresh random key and IV
//   std::vector<uint8_t> sealed = aes.Encrypt(body);   // 16 * (n / 16 + 1) bytes
//   auto plain = aes.Decrypt(sealed);                  // nullopt: wrong key or bad padding
//   SendSegment frame = EncryptPacket2(plainFrame, aes);   // same id, sealed body
//
// The IV is made and sent to the server only because the server expects one; ECB does not
// use it and there is no integrity check (the server speaks exactly this). Encrypt and
// Decrypt may run on different threads at once: each direction keeps its own context.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "net/wire/SendBuf.h"

struct evp_cipher_ctx_st;

namespace ServerCore {

class CryptoAES {
 public:
  static constexpr size_t KeySize = 32;
  static constexpr size_t IvSize = 16;
  static constexpr size_t BlockSize = 16;

  CryptoAES();
  ~CryptoAES();
  CryptoAES(const CryptoAES&) = delete;
  CryptoAES& operator=(const CryptoAES&) = delete;

  // A new random key and IV. False when the random source or the cipher fails.
  bool KeyCreate();
  // The key and IV the peer sent (the server side and tests); false on a wrong length.
  bool SetKey(std::span<const uint8_t> key, std::span<const uint8_t> iv);
  bool HasKey() const { return hasKey_; }

  std::span<const uint8_t> Key() const { return key_; }
  std::span<const uint8_t> Iv() const { return iv_; }

  static size_t SealedSize(size_t plainSize) { return BlockSize * (plainSize / BlockSize + 1); }

  // Writes SealedSize(plain.size()) bytes to out; false when out is too small or no key is set.
  bool EncryptInto(std::span<const uint8_t> plain, std::span<uint8_t> out) const;
  std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain) const;
  // The plain bytes, or nullopt when the length is not whole blocks or the padding is wrong.
  std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> sealed) const;

 private:
  struct Direction;
  bool installKey();

  std::array<uint8_t, KeySize> key_{};
  std::array<uint8_t, IvSize> iv_{};
  bool hasKey_ = false;
  std::unique_ptr<Direction> encrypt_;
  std::unique_ptr<Direction> decrypt_;
};

// A new frame in this thread's send chunk: the id of the plain frame and its body sealed
// under the cipher. Empty when the frame is malformed or the sealed body would not fit a frame.
SendSegment EncryptPacket2(std::span<const uint8_t> plainFrame, const CryptoAES& aes);

}  // namespace ServerCore
