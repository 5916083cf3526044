/*
 * Encrypts and decrypts message bodies with AES-256, and seals whole frames for sending. A key is
 * made by KeyCreate() or given to SetKey(); both end in installKey(), and until that succeeds
 * encryption and decryption refuse to work. Each direction has its own context and lock, so a
 * sender and a receiver do not block each other. EncryptPacket2() builds on EncryptInto() to write
 * the sealed body straight into a send buffer.
 */
#include "net/CryptoAES.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

#include "engine/core/Log.h"
#include "net/wire/Packet.h"

namespace ServerCore {

// One direction's context, keyed once; each message only resets it.
struct CryptoAES::Direction {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Guards ctx, whose state changes during a message even though the calling methods are const.
  std::mutex lock;
  ~Direction() { EVP_CIPHER_CTX_free(ctx); }
};

CryptoAES::CryptoAES() : encrypt_(std::make_unique<Direction>()), decrypt_(std::make_unique<Direction>()) {}

// Wipes the key with a call that the compiler may not optimise away, as it could a plain memset.
CryptoAES::~CryptoAES() { OPENSSL_cleanse(key_.data(), key_.size()); }

bool CryptoAES::KeyCreate() {
  if (RAND_bytes(key_.data(), static_cast<int>(key_.size())) != 1 ||
      RAND_bytes(iv_.data(), static_cast<int>(iv_.size())) != 1) {
    engine::log::error("CryptoAES: the random source failed");
    return false;
  }
  return installKey();
}

bool CryptoAES::SetKey(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  if (key.size() != KeySize || iv.size() != IvSize) return false;
  std::memcpy(key_.data(), key.data(), KeySize);
  std::memcpy(iv_.data(), iv.data(), IvSize);
  return installKey();
}

bool CryptoAES::installKey() {
  const EVP_CIPHER* cipher = EVP_aes_256_ecb();
  // ECB takes no IV, hence the null argument. The flag 1 keys for encryption and 0 for decryption;
  // unless both succeed, hasKey_ is false.
  hasKey_ = EVP_CipherInit_ex2(encrypt_->ctx, cipher, key_.data(), nullptr, 1, nullptr) == 1 &&
            EVP_CipherInit_ex2(decrypt_->ctx, cipher, key_.data(), nullptr, 0, nullptr) == 1;
  if (!hasKey_) engine::log::error("CryptoAES: the cipher could not be keyed");
  return hasKey_;
}

bool CryptoAES::EncryptInto(std::span<const uint8_t> plain, std::span<uint8_t> out) const {
  // OpenSSL takes lengths as int, and the margin of one block leaves room for the padding.
  if (!hasKey_ || out.size() < SealedSize(plain.size()) || plain.size() > INT32_MAX - BlockSize) return false;
  std::lock_guard hold(encrypt_->lock);
  EVP_CIPHER_CTX* ctx = encrypt_->ctx;
  // Update writes the whole blocks and Final the padded rest: 20 bytes give 16 + 16 = 32. Padding
  // is added even to full blocks, so 16 bytes also become 32.
  int written = 0;
  int last = 0;
  // Re-initialising without a cipher or key keeps the key schedule and resets the state.
  return EVP_CipherInit_ex2(ctx, nullptr, nullptr, nullptr, 1, nullptr) == 1 &&
         EVP_CipherUpdate(ctx, out.data(), &written, plain.data(), static_cast<int>(plain.size())) == 1 &&
         EVP_CipherFinal_ex(ctx, out.data() + written, &last) == 1 &&
         static_cast<size_t>(written + last) == SealedSize(plain.size());
}

std::vector<uint8_t> CryptoAES::Encrypt(std::span<const uint8_t> plain) const {
  std::vector<uint8_t> out(SealedSize(plain.size()));
  // An empty result can only mean failure, since even an empty body seals to one block.
  if (!EncryptInto(plain, out)) return {};
  return out;
}

std::optional<std::vector<uint8_t>> CryptoAES::Decrypt(std::span<const uint8_t> sealed) const {
  // Padding makes sealed data at least one block long and a whole number of blocks; anything else
  // is refused before the cipher runs.
  if (!hasKey_ || sealed.empty() || sealed.size() % BlockSize != 0 || sealed.size() > INT32_MAX) {
    return std::nullopt;
  }
  std::vector<uint8_t> out(sealed.size());
  std::lock_guard hold(decrypt_->lock);
  EVP_CIPHER_CTX* ctx = decrypt_->ctx;
  int written = 0;
  int last = 0;
  // Final fails when the padding at the end is malformed, as usually happens with a wrong key.
  if (EVP_CipherInit_ex2(ctx, nullptr, nullptr, nullptr, 0, nullptr) != 1 ||
      EVP_CipherUpdate(ctx, out.data(), &written, sealed.data(), static_cast<int>(sealed.size())) != 1 ||
      EVP_CipherFinal_ex(ctx, out.data() + written, &last) != 1) {
    return std::nullopt;
  }
  // Cuts the padding off: 32 sealed bytes that held 20 shrink back to 20.
  out.resize(static_cast<size_t>(written + last));
  return out;
}

SendSegment EncryptPacket2(std::span<const uint8_t> plainFrame, const CryptoAES& aes) {
  if (plainFrame.size() < FrameHeaderSize) return {};
  // The size field is little-endian and counts the header: bytes 2C 01 mean 300.
  uint16_t size = static_cast<uint16_t>(plainFrame[0] | (plainFrame[1] << 8));
  if (size < FrameHeaderSize || size > plainFrame.size()) {
    engine::log::error("EncryptPacket2: frame size field ", size, " does not match its ", plainFrame.size(),
                       " bytes");
    return {};
  }
  // Bytes beyond the stated size are left out of the sealed frame.
  auto body = plainFrame.subspan(FrameHeaderSize, size - FrameHeaderSize);
  size_t sealedSize = CryptoAES::SealedSize(body.size());
  // Checked on the sealed size, because padding can push a body that fitted before over the limit.
  if (sealedSize + FrameHeaderSize > MaxFrameSize) {
    engine::log::error("EncryptPacket2: a body of ", body.size(), " bytes would not fit a frame once sealed");
    return {};
  }
  SendSegment window = SendBufHelper::Open(MaxFrameSize);
  if (window.empty()) return {};
  uint8_t* out = window.data();
  if (!aes.EncryptInto(body, {out + FrameHeaderSize, sealedSize})) {
    engine::log::error("EncryptPacket2: encryption failed");
    return {};
  }
  // The header stays readable: the size is rewritten for the longer body, and bytes 2 and 3 are
  // copied as they were.
  uint16_t newSize = static_cast<uint16_t>(sealedSize + FrameHeaderSize);
  out[0] = static_cast<uint8_t>(newSize);
  out[1] = static_cast<uint8_t>(newSize >> 8);
  out[2] = plainFrame[2];
  out[3] = plainFrame[3];
  // The window was opened at the largest frame size; closing it states how much was really used.
  return SendBufHelper::Close(newSize);
}

}  // namespace ServerCore
