#pragma once
// A self-signed certificate for 127.0.0.1, made at start-up for the HTTPS web API. Clients
// trust it through their CA-file setting; nothing turns verification off.

#include <string>

struct x509_st;
struct evp_pkey_st;

namespace localserver {

class Certificate {
 public:
  Certificate();
  ~Certificate();
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;

  bool ok() const { return cert_ && key_; }
  // The certificate in PEM form, to a file the clients read as their CA file.
  bool WritePem(const std::string& path) const;
  x509_st* cert() const { return cert_; }
  evp_pkey_st* key() const { return key_; }

 private:
  x509_st* cert_ = nullptr;
  evp_pkey_st* key_ = nullptr;
};

}  // namespace localserver
