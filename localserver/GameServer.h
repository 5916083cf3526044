#pragma once
// The game server on 127.0.0.1: one thread per connection, blocking reads. Every
// connection runs the handshake (its own AES key), then answers the keep-alive, the build
// check and the initial-data request from the account file. A client frame the readers
// refuse is logged and closes its connection.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "localserver/Accounts.h"
#include "localserver/ServerKey.h"

namespace localserver {

class GameServer {
 public:
  GameServer(Accounts& accounts, const ServerKey& key, const Knobs& knobs, FrameLog& log, nlohmann::json account);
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
  nlohmann::json account_;
  asio::io_context context_;
  asio::ip::tcp::acceptor acceptor_{context_};
  std::thread acceptThread_;
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
  std::vector<std::thread> connections_;
};

}  // namespace localserver
