/*
 * Starts count independent asynchronous connects and, for each that succeeds, asks the factory for
 * a session and gives it the socket.
 */
#include "net/Connector.h"

#include "engine/core/Log.h"

namespace ServerCore {

void Connector::Connect(asio::io_context& context, const asio::ip::tcp::endpoint& endPoint,
                        SessionFactory sessionFactory, int count, std::function<void()> onFail) {
  for (int i = 0; i < count; ++i) {
    // The handler holds a share of the socket, which keeps it alive until the attempt ends.
    auto socket = std::make_shared<asio::ip::tcp::socket>(context);
    socket->async_connect(endPoint, [socket, endPoint, sessionFactory, onFail](const std::error_code& error) {
      if (error) {
        engine::log::error("OnConnectCompleted Fail");
        // Runs once per failed attempt, so two failures out of three call it twice.
        if (onFail) onFail();
        return;
      }
      std::shared_ptr<Session> session = sessionFactory ? sessionFactory() : nullptr;
      if (!session) return;
      session->Start(std::move(*socket));
      session->OnConnected(endPoint);
    });
  }
}

}  // namespace ServerCore
