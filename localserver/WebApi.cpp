/*
 * Runs a small HTTP or HTTPS server on the loopback address, on a thread of its own. Start()
 * registers the routes, binds, then launches the thread; Stop() ends the loop and joins it. Both
 * sign-in routes lead to signIn(), which runs on the server's threads and takes its tokens from
 * the shared Accounts.
 */
#include "localserver/WebApi.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace localserver {

WebApi::WebApi(Accounts& accounts, x509_st* cert, evp_pkey_st* key) : accounts_(accounts) {
  if (cert && key) {
    server_ = std::make_unique<httplib::SSLServer>(cert, key);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
}

// A joinable std::thread must not be destroyed, so the destructor stops too; after an earlier
// Stop() nothing is left to join.
WebApi::~WebApi() { Stop(); }

int WebApi::Start(int port) {
  server_->Post("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"status":"ok"})", "application/json");
  });
  // The outside-connectivity probe: a fixed text over plain HTTP.
  server_->Get("/probe.txt", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(ProbeText, "text/plain");
  });
  server_->Post("/api/v0/auth/guest",
                [this](const httplib::Request& q, httplib::Response& r) { signIn(q, r, false); });
  server_->Post("/api/v0/auth/google",
                [this](const httplib::Request& q, httplib::Response& r) { signIn(q, r, true); });
  // Binding comes before the thread starts, so a port failure can be returned to the caller and a
  // free port is already known.
  int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                        : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return -1;
  // Start() then waits for the loop to run, so a Stop() straight afterwards has a running server
  // to end.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

void WebApi::Stop() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void WebApi::signIn(const httplib::Request& request, httplib::Response& response, bool platform) {
  // With exceptions off, malformed JSON gives a discarded value that is no object; text() then
  // returns "" and the request ends in a 400.
  auto body = nlohmann::json::parse(request.body, nullptr, false);
  auto text = [&](const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>()
                                                                           : "";
  };
  // Both sign-ins need a guestId of exactly 36 characters; the platform one also needs a
  // googleToken that is not empty.
  if (text("guestId").size() != 36 || (platform && text("googleToken").empty())) {
    response.status = 400;
    response.set_content(R"({"error":"bad sign-in"})", "application/json");
    return;
  }
  nlohmann::ordered_json reply;
  reply["id"] = 1;
  reply["token"] = accounts_.IssueSignInToken();
  reply["server"] = "127.0.0.1";
  response.set_content(reply.dump(), "application/json");
}

}  // namespace localserver
