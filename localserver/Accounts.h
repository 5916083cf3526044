#pragma once
// What the web API and the game server share: the tokens handed out, and the knobs.

#include <atomic>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace localserver {

struct Knobs {
  bool refuse = false;           // S_Establish2 refuses every handshake
  bool versionMismatch = false;  // S_Establish2 refuses with -2
  bool noPong = false;           // C_PING gets no answer
  bool closeAfterEstablish = false;
  bool noContinue = false;  // a continued session is accepted as a new one (code 0)
  int delayMs = 0;          // before every answer
  int dropId = -1;          // answers of this id are not sent
  int64_t now = -1;         // with now=EPOCH: the server's clock stands at these seconds; -1: the system's
};

class Accounts {
 public:
  std::string IssueSignInToken();
  // 0: a fresh sign-in token, 1004: the token of an established session, -1: unknown.
  int Present(const std::string& token);
  std::string IssueSessionToken();

 private:
  std::string randomToken();
  std::mutex lock_;
  std::set<std::string> signIn_;
  std::set<std::string> sessions_;
};

// One JSON line per frame in and out; secrets only as length and hash.
class FrameLog {
 public:
  bool Open(const std::string& path);
  void Write(const nlohmann::json& line);

 private:
  std::mutex lock_;
  std::ofstream out_;
};

// Length and hash of a secret, for the log.
nlohmann::json Redacted(const std::string& secret);

}  // namespace localserver
