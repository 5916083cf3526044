/*
 * Turns the server's RSA key text into an OpenSSL key and seals message bodies under it. FromXml
 * decodes the two Base64 numbers and hands them to FromComponents, the one place that builds a
 * key; Encrypt, Fingerprint and ModulusBytes then work from that key. EncryptPacket wraps the
 * sealed body in a new frame under the plain frame's id. Failures come back as nullopt, an empty
 * string or an empty segment, and no exception is thrown on purpose.
 */
#include "net/CryptoRSA.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "net/Base64.h"
#include "net/wire/Packet.h"

namespace ServerCore {

namespace {

// Lets unique_ptr release a BIGNUM, so the early return in FromComponents needs no cleanup of its
// own.
struct BnFree {
  void operator()(BIGNUM* bn) const { BN_free(bn); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

}  // namespace

// Runs when the last copy of an RsaPublicKey goes, since copies share one key through the
// shared_ptr. Defined here so that the header needs no OpenSSL include.
void RsaPublicKey::Free::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

std::optional<RsaPublicKey> RsaPublicKey::FromXml(std::string_view xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) {
    engine::log::error("CryptoRSA: the key text is not XML");
    return std::nullopt;
  }
  pugi::xml_node root = doc.child("RSAKeyValue");
  auto modulus = Base64Decode(root.child_value("Modulus"));
  auto exponent = Base64Decode(root.child_value("Exponent"));
  // Reading children of a missing root is harmless in pugixml: it yields empty text, so the root
  // can be tested after the decoding.
  if (!root || !modulus || !exponent || modulus->empty() || exponent->empty()) {
    engine::log::error("CryptoRSA: the key text has no readable Modulus and Exponent");
    return std::nullopt;
  }
  return FromComponents(*modulus, *exponent);
}

std::optional<RsaPublicKey> RsaPublicKey::FromComponents(std::span<const uint8_t> modulus,
                                                         std::span<const uint8_t> exponent) {
  Bn n(BN_bin2bn(modulus.data(), static_cast<int>(modulus.size()), nullptr));
  Bn e(BN_bin2bn(exponent.data(), static_cast<int>(exponent.size()), nullptr));
  if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get())) return std::nullopt;
  OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  // The chain stops at its first failure, leaving params and key null. The OpenSSL free functions
  // below accept null, so one cleanup path serves success and failure alike. The numbers n and e
  // must stay alive until OSSL_PARAM_BLD_to_param has copied them.
  bool ok = builder && ctx && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, n.get()) == 1 &&
            OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, e.get()) == 1 &&
            (params = OSSL_PARAM_BLD_to_param(builder)) != nullptr && EVP_PKEY_fromdata_init(ctx) == 1 &&
            EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) == 1;
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(builder);
  EVP_PKEY_CTX_free(ctx);
  if (!ok || !key) {
    EVP_PKEY_free(key);
    engine::log::error("CryptoRSA: the modulus and exponent do not make a key");
    return std::nullopt;
  }
  // Ownership of the key passes to the returned object here; nothing below may free it.
  return RsaPublicKey(key);
}

std::string RsaPublicKey::Fingerprint() const {
  // The first call only measures. The second writes and moves its pointer past the end, so it gets
  // the copy in out while der still marks the start.
  int length = i2d_PUBKEY(key_.get(), nullptr);
  if (length <= 0) return {};
  std::vector<uint8_t> der(static_cast<size_t>(length));
  uint8_t* out = der.data();
  if (i2d_PUBKEY(key_.get(), &out) != length) return {};
  return Sha256Hex(der);
}

size_t RsaPublicKey::ModulusBytes() const { return static_cast<size_t>(EVP_PKEY_get_size(key_.get())); }

std::optional<std::vector<uint8_t>> RsaPublicKey::Encrypt(std::span<const uint8_t> plain) const {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr);
  size_t length = 0;
  std::vector<uint8_t> out;
  // With a null output the call reports the largest possible size. The second call sets the real
  // length, to which the buffer is trimmed. The padding takes at least 11 bytes, so a 256-byte key
  // seals at most 245; longer input fails and is not split.
  bool ok = ctx && EVP_PKEY_encrypt_init(ctx) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
            EVP_PKEY_encrypt(ctx, nullptr, &length, plain.data(), plain.size()) == 1;
  if (ok) {
    out.resize(length);
    ok = EVP_PKEY_encrypt(ctx, out.data(), &length, plain.data(), plain.size()) == 1;
    out.resize(length);
  }
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    engine::log::error("CryptoRSA: ", plain.size(), " bytes could not be sealed under a key of ",
                       ModulusBytes(), " bytes");
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<uint8_t>> CryptoRSA::RSAEncrypt(std::span<const uint8_t> buf,
                                                          std::string_view publicKey) {
  auto key = RsaPublicKey::FromXml(publicKey);
  if (!key) return std::nullopt;
  return key->Encrypt(buf);
}

SendSegment CryptoRSA::EncryptPacket(std::span<const uint8_t> plainFrame, const RsaPublicKey& key) {
  if (plainFrame.size() < FrameHeaderSize) return {};
  auto sealed = key.Encrypt(plainFrame.subspan(FrameHeaderSize));
  // The sealed size is checked before Open, so a body that is refused never opens a send window.
  if (!sealed || sealed->size() + FrameHeaderSize > MaxFrameSize) return {};
  SendSegment window = SendBufHelper::Open(MaxFrameSize);
  if (window.empty()) return {};
  uint8_t* out = window.data();
  // The size counts the header too and goes out low byte first: 260 is 0x0104, written as 4 then
  // 1.
  uint16_t size = static_cast<uint16_t>(sealed->size() + FrameHeaderSize);
  out[0] = static_cast<uint8_t>(size);
  out[1] = static_cast<uint8_t>(size >> 8);
  out[2] = plainFrame[2];
  out[3] = plainFrame[3];
  std::copy(sealed->begin(), sealed->end(), out + FrameHeaderSize);
  return SendBufHelper::Close(size);
}

SendSegment CryptoRSA::EncryptPacket(std::span<const uint8_t> plainFrame, std::string_view publicKey) {
  // The key text is parsed again on each call; a caller with several frames can keep an
  // RsaPublicKey and use the other overload.
  auto key = RsaPublicKey::FromXml(publicKey);
  if (!key) return {};
  return EncryptPacket(plainFrame, *key);
}

std::string Sha256Hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xA7 adds 'a' and then '7', so the 32-byte digest gives 64 characters.
    out += Hex[digest[i] >> 4];
    out += Hex[digest[i] & 15];
  }
  return out;
}

}  // namespace ServerCore
