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
// drop=ID. The connectivity probe answers GET /probe.txt with "localserver probe".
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

#include "engine/core/Log.h"
#include "localserver/Account.h"
#include "localserver/Accounts.h"
#include "localserver/Certificate.h"
#include "localserver/GameServer.h"
#include "localserver/ServerKey.h"
#include "localserver/WebApi.h"

namespace {

bool setKnob(localserver::Knobs& knobs, const std::string& text) {
  std::string name = text.substr(0, text.find('='));
  std::string value = text.find('=') == std::string::npos ? "" : text.substr(text.find('=') + 1);
  try {
    if (name == "refuse")
      knobs.refuse = true;
    else if (name == "version-mismatch")
      knobs.versionMismatch = true;
    else if (name == "no-pong")
      knobs.noPong = true;
    else if (name == "close-after-establish")
      knobs.closeAfterEstablish = true;
    else if (name == "no-continue")
      knobs.noContinue = true;
    else if (name == "delay-ms")
      knobs.delayMs = std::stoi(value);
    else if (name == "drop")
      knobs.dropId = std::stoi(value);
    else
      return false;
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

int usage(const std::string& why) {
  std::cerr << "localserver: " << why
            << "\nusage: localserver [--http-port P] [--game-port P] [--https --cert FILE] [--account FILE] "
               "[--log FILE]"
               " [--knob NAME[=VALUE]]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int httpPort = 0, gamePort = 0;
  std::string accountPath, logPath, certPath;
  bool https = false;
  localserver::Knobs knobs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    try {
      if (arg == "--http-port")
        httpPort = std::stoi(value());
      else if (arg == "--game-port")
        gamePort = std::stoi(value());
      else if (arg == "--account")
        accountPath = value();
      else if (arg == "--log")
        logPath = value();
      else if (arg == "--https")
        https = true;
      else if (arg == "--cert")
        certPath = value();
      else if (arg == "--knob") {
        if (!setKnob(knobs, value())) return usage("unknown knob");
      } else
        return usage("unknown option " + arg);
    } catch (const std::exception&) {
      return usage("bad value for " + arg);
    }
  }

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
  localserver::GameServer game(accounts, key, knobs, log, account, [] {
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
