#pragma once
// Opens connections and starts a session on each one that succeeds.
//
//   Connector::Connect(pool.context(), endPoint, [&] { return session; }, 1,
//                      [] { log("no connection"); });       // optional: told of a failure
//
// No retry: a failed attempt is logged ("OnConnectCompleted Fail") and told to onFail.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <functional>
#include <memory>

#include "net/Session.h"

namespace ServerCore {

class Connector {
 public:
  using SessionFactory = std::function<std::shared_ptr<Session>()>;

  static void Connect(asio::io_context& context, const asio::ip::tcp::endpoint& endPoint,
                      SessionFactory sessionFactory, int count = 1, std::function<void()> onFail = {});
};

}  // namespace ServerCore
