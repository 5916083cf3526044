#pragma once
// Blocking HTTP requests for sign-in and the connectivity probe, on libcurl.
//
//   WebClient web(config);
//   HttpReply r = web.PostJson(url, body);   // r.transportOk, r.status, r.body
//
// Certificates and host names are always verified (extra trust only through the CA file);
// http:// is accepted for a loopback host only, except for the probe's plain GET. Loopback
// requests never go through a proxy.

#include <string>

#include "net/NetworkConfig.h"

struct HttpReply {
  bool transportOk = false;  // a reply arrived
  long status = 0;
  std::string body;
  std::string error;  // why no reply arrived
};

class WebClient {
 public:
  explicit WebClient(const NetworkConfig& config) : config_(config) {}

  // POST with the API_KEY header and an application/json body.
  HttpReply PostJson(const std::string& url, const std::string& body) const;
  // Plain GET (the probe).
  HttpReply Get(const std::string& url) const;

  // True for https://, and for http:// to 127.0.0.1, ::1 or localhost.
  static bool AllowedForApi(const std::string& url);

 private:
  HttpReply perform(const std::string& url, const std::string* postBody) const;
  const NetworkConfig& config_;
};
