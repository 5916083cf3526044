#pragma once
// The game server on 127.0.0.1: one thread per connection, blocking reads. Every
// connection runs the handshake (its own AES key), then answers the keep-alive, the build
// check and the account's requests through Rules, one request at a time over the one
// account, which is saved after every request that was applied. A client frame the readers
// refuse is logged and closes its connection; a request the rules cannot apply is logged.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "localserver/Account.h"
#include "localserver/Accounts.h"
#include "localserver/Rules.h"
#include "localserver/ServerKey.h"

namespace localserver {

class GameServer {
 public:
  // `now` gives unix seconds; the file must outlive the server.
  GameServer(Accounts& accounts, const ServerKey& key, const Knobs& knobs, FrameLog& log,
             AccountFile& account, std::function<int64_t()> now);
  ~GameServer();
  int Start(int port);  // the port in use, or -1
  void Stop();

 private:
  class Connection;
  void acceptLoop();

  Accounts& accounts_;
  const ServerKey& key_;
  const Knobs& knobs_;
  FrameLog& log_;
  AccountFile& account_;
  std::mutex accountLock_;  // one request at a time over the account
  Rules rules_;
  asio::io_context context_;
  asio::ip::tcp::acceptor acceptor_{context_};
  std::thread acceptThread_;
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
  std::vector<std::thread> connections_;
};

}  // namespace localserver
