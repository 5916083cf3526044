/*
 * Builds a self-signed certificate in memory with OpenSSL and can write it out as PEM. The
 * constructor does all the work and reports failure by leaving a null pointer, so ok() has to be
 * checked before the other methods are used.
 */
#include "localserver/Certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace localserver {

namespace {

bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as both issuer and subject because it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stored its own copy.
  X509_EXTENSION_free(ext);
  return ok;
}

}  // namespace

Certificate::Certificate() {
  key_ = EVP_EC_gen("P-256");
  cert_ = X509_new();
  if (!key_ || !cert_) return;
  X509_NAME* name = X509_get_subject_name(cert_);
  // Version 2 means X.509 v3, which extensions need. The issuer is copied after the CN is added,
  // and signing comes last because the signature covers everything before it.
  bool ok = X509_set_version(cert_, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1) == 1 &&
            X509_gmtime_adj(X509_getm_notBefore(cert_), -3600) &&
            X509_gmtime_adj(X509_getm_notAfter(cert_), 86400L * 7) && X509_set_pubkey(cert_, key_) == 1 &&
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0) == 1 &&
            X509_set_issuer_name(cert_, name) == 1 &&
            addExtension(cert_, NID_subject_alt_name, "IP:127.0.0.1") &&
            addExtension(cert_, NID_basic_constraints, "critical,CA:TRUE") &&
            addExtension(cert_, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
            X509_sign(cert_, key_, EVP_sha256()) > 0;
  if (!ok) {
    X509_free(cert_);
    cert_ = nullptr;
  }
}

Certificate::~Certificate() {
  X509_free(cert_);
  EVP_PKEY_free(key_);
}

bool Certificate::WritePem(const std::string& path) const {
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return false;
  bool ok = PEM_write_X509(out, cert_) == 1;
  // fclose runs first, so the file is closed even when writing failed.
  return std::fclose(out) == 0 && ok;
}

}  // namespace localserver
