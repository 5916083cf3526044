/*
 * Issues tokens that can each be presented once, and writes the frame log. Sign-in and session
 * tokens sit in two sets under one mutex, and which set a token is found in decides the code
 * returned.
 */
#include "localserver/Accounts.h"

#include <openssl/rand.h>

#include "net/CryptoRSA.h"

namespace localserver {

std::string Accounts::randomToken() {
  uint8_t bytes[16];
  RAND_bytes(bytes, sizeof bytes);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  // High half first: the byte 0xaf becomes "af", so 16 bytes give 32 characters.
  for (uint8_t b : bytes) {
    out += Hex[b >> 4];
    out += Hex[b & 15];
  }
  return out;
}

std::string Accounts::IssueSignInToken() {
  std::lock_guard hold(lock_);
  std::string token = randomToken();
  signIn_.insert(token);
  return token;
}

std::string Accounts::IssueSessionToken() {
  std::lock_guard hold(lock_);
  std::string token = randomToken();
  sessions_.insert(token);
  return token;
}

int Accounts::Present(const std::string& token) {
  std::lock_guard hold(lock_);
  // erase returns the number removed, so finding a token also uses it up.
  if (signIn_.erase(token)) return 0;
  if (sessions_.erase(token)) return 1004;
  return -1;
}

bool FrameLog::Open(const std::string& path) {
  out_.open(path, std::ios::trunc);
  return out_.good();
}

void FrameLog::Write(const nlohmann::json& line) {
  std::lock_guard hold(lock_);
  // Without a successful Open, lines are dropped silently.
  if (!out_.is_open()) return;
  // A client's text that is not UTF-8 is logged with replacement characters, not thrown on.
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out_.flush();
}

nlohmann::json Redacted(const std::string& secret) {
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(secret.data()), secret.size());
  return {{"length", secret.size()}, {"sha256", ServerCore::Sha256Hex(bytes).substr(0, 16)}};
}

}  // namespace localserver
