#pragma once
// A throw-away RSA key pair for tests: the server half of the key exchange, written apart
// from the client code it checks.
//
//   TestRsaKey key(1024);
//   session sends key.Xml(); ...; auto plain = key.Decrypt(sealedBody);

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/Base64.h"

class TestRsaKey {
 public:
  explicit TestRsaKey(unsigned bits) : key_(EVP_RSA_gen(bits)) {}
  ~TestRsaKey() { EVP_PKEY_free(key_); }
  TestRsaKey(const TestRsaKey&) = delete;
  TestRsaKey& operator=(const TestRsaKey&) = delete;

  std::string Xml() const {
    return "<RSAKeyValue><Modulus>" + ServerCore::Base64Encode(component(OSSL_PKEY_PARAM_RSA_N)) +
           "</Modulus><Exponent>" + ServerCore::Base64Encode(component(OSSL_PKEY_PARAM_RSA_E)) +
           "</Exponent></RSAKeyValue>";
  }

  // The standard fingerprint, taken from the private key's own public half.
  std::vector<uint8_t> PublicDer() const {
    unsigned char* der = nullptr;
    int length = i2d_PUBKEY(key_, &der);
    std::vector<uint8_t> out(der, der + (length > 0 ? length : 0));
    OPENSSL_free(der);
    return out;
  }

  std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> sealed) const {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key_, nullptr);
    size_t length = 0;
    std::vector<uint8_t> out;
    bool ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
              EVP_PKEY_decrypt(ctx, nullptr, &length, sealed.data(), sealed.size()) == 1;
    if (ok) {
      out.resize(length);
      ok = EVP_PKEY_decrypt(ctx, out.data(), &length, sealed.data(), sealed.size()) == 1;
      out.resize(length);
    }
    EVP_PKEY_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return out;
  }

 private:
  std::vector<uint8_t> component(const char* name) const {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key_, name, &bn);
    std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, out.data());
    BN_free(bn);
    return out;
  }

  EVP_PKEY* key_;
};
