// localserver: the web API and the game server on 127.0.0.1, for tests and offline play.
//
//   localserver [--http-port P] [--game-port P] [--https --cert FILE] [--account FILE] [--log FILE]
//               [--knob NAME[=VALUE]]...
//
// With --https the web API speaks TLS with a certificate for 127.0.0.1 made at start-up and
// written to FILE in PEM form, for the clients' CA-file setting.
//
// --account FILE is the account, a JSON object by field name, created when missing and
// rewritten after every applied request. Port 0 (the default) picks a free port. The first three stdout lines
// are
//   api http://127.0.0.1:<port>
//   game-port <port>
//   server-key <lowercase hex SHA-256 of the key's DER public key>
// Knobs: refuse, version-mismatch, no-pong, close-after-establish, no-continue, delay-ms=N,
// drop=ID, now=EPOCH (the server's clock stands at EPOCH seconds since 1970). The connectivity probe answers GET /probe.txt with "localserver probe".
// Stops on SIGTERM or SIGINT, or when stdin is a pipe and closes.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "localserver/Account.h"
#include "localserver/Accounts.h"
#include "localserver/Certificate.h"
#include "localserver/GameServer.h"
#include "localserver/Options.h"
#include "localserver/ServerKey.h"
#include "localserver/WebApi.h"

namespace {

int usage(const std::string& why) {
  std::cerr << "localserver: " << why
            << "\nusage: localserver [--http-port P] [--game-port P] [--https --cert FILE] [--account FILE] "
               "[--log FILE]"
               " [--knob NAME[=VALUE]]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = localserver::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (auto* why = std::get_if<std::string>(&parsed)) return usage(*why);
  const localserver::Options& options = std::get<localserver::Options>(parsed);
  const std::string& accountPath = options.accountPath;
  const std::string& logPath = options.logPath;
  const std::string& certPath = options.certPath;
  bool https = options.https;
  const localserver::Knobs& knobs = options.knobs;
  int httpPort = options.httpPort, gamePort = options.gamePort;

  // Signals are taken by sigwait below, in this thread only.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  localserver::AccountFile account(accountPath);
  localserver::FrameLog log;
  if (!logPath.empty() && !log.Open(logPath)) return usage("cannot write the log file");
  engine::Log::setEnabled(false);

  localserver::ServerKey key(2048);
  if (!key.ok()) return usage("no RSA key could be made");
  localserver::Accounts accounts;
  localserver::Certificate certificate;
  if (https && (!certificate.ok() || certPath.empty() || !certificate.WritePem(certPath))) {
    return usage("--https needs --cert FILE, where the generated certificate is written");
  }
  localserver::WebApi web(accounts, https ? certificate.cert() : nullptr,
                          https ? certificate.key() : nullptr);
  localserver::GameServer game(accounts, key, knobs, log, account, [fixed = knobs.now]() -> int64_t {
    if (fixed >= 0) return fixed;  // a run that must replay reads the same day every time
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  });
  int webPort = web.Start(httpPort);
  int boundGamePort = game.Start(gamePort);
  if (webPort < 0 || boundGamePort < 0) return usage("a port could not be bound");
  std::cout << "api " << (https ? "https" : "http") << "://127.0.0.1:" << webPort << "\n"
            << "game-port " << boundGamePort << "\n"
            << "server-key " << key.Fingerprint() << std::endl;

  struct stat in {};
  if (fstat(STDIN_FILENO, &in) == 0 && S_ISFIFO(in.st_mode)) {
    std::thread([] {
      char c;
      while (read(STDIN_FILENO, &c, 1) > 0) {
      }
      kill(getpid(), SIGTERM);
    }).detach();
  }
  int received = 0;
  sigwait(&stopSignals, &received);
  game.Stop();
  web.Stop();
  return 0;
}
