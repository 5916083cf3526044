#pragma once
// The web API on 127.0.0.1: the open check, the guest and platform sign-ins, and the
// connectivity probe at /probe.txt.

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "localserver/Accounts.h"

namespace localserver {

class WebApi {
 public:
  static constexpr const char* ProbeText = "localserver probe";
  // Plain HTTP; or HTTPS with the given certificate and key (which must outlive the API).
  explicit WebApi(Accounts& accounts, x509_st* cert = nullptr, evp_pkey_st* key = nullptr);
  ~WebApi();
  // Port 0 picks a free one; the port in use, or -1.
  int Start(int port);
  void Stop();

 private:
  void signIn(const httplib::Request& request, httplib::Response& response, bool platform);
  Accounts& accounts_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace localserver
