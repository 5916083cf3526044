/*
 * Makes an RSA key pair with OpenSSL, hands out its public half as XML text and as a hash, and
 * opens messages sealed to it. Xml() and Fingerprint() both read modulus and exponent through
 * component(), so they describe the same key. If generation fails the handle is null, which main
 * tests through ok() before using the key.
 */
#include "localserver/ServerKey.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "net/Base64.h"
#include "net/CryptoRSA.h"

namespace localserver {

ServerKey::ServerKey(unsigned bits) : key_(EVP_RSA_gen(bits)) {}

ServerKey::~ServerKey() { EVP_PKEY_free(key_); }

std::vector<uint8_t> ServerKey::component(const char* name) const {
  BIGNUM* bn = nullptr;
  // With bn null OpenSSL allocates the number, so this function has to free it.
  if (EVP_PKEY_get_bn_param(key_, name, &bn) != 1) return {};
  // Big-endian with no leading zeros: a 2048-bit modulus gives 256 bytes.
  std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  BN_free(bn);
  return out;
}

std::string ServerKey::Xml() const {
  return "<RSAKeyValue><Modulus>" + ServerCore::Base64Encode(component(OSSL_PKEY_PARAM_RSA_N)) +
         "</Modulus><Exponent>" + ServerCore::Base64Encode(component(OSSL_PKEY_PARAM_RSA_E)) +
         "</Exponent></RSAKeyValue>";
}

std::string ServerKey::Fingerprint() const {
  auto key = ServerCore::RsaPublicKey::FromComponents(component(OSSL_PKEY_PARAM_RSA_N),
                                                      component(OSSL_PKEY_PARAM_RSA_E));
  return key ? key->Fingerprint() : std::string();
}

std::optional<std::vector<uint8_t>> ServerKey::Decrypt(std::span<const uint8_t> sealed) const {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key_, nullptr);
  size_t length = 0;
  std::vector<uint8_t> out;
  bool ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
            EVP_PKEY_decrypt(ctx, nullptr, &length, sealed.data(), sealed.size()) == 1;
  if (ok) {
    // The first call only asked for an upper bound, 256 bytes for a 2048-bit key; the second sets
    // the true length, so out is cut again.
    out.resize(length);
    ok = EVP_PKEY_decrypt(ctx, out.data(), &length, sealed.data(), sealed.size()) == 1;
    out.resize(length);
  }
  EVP_PKEY_CTX_free(ctx);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace localserver
