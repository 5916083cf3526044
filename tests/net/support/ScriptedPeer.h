#pragma once
// The far end of a loopback connection, driven step by step from the test thread with
// blocking calls.
//
//   ScriptedPeer peer;
//   Connector::Connect(pool.context(), peer.EndPoint(), factory);
//   peer.Accept();
//   peer.Write(bytes);  auto got = peer.Read(n);

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <cstdint>
#include <span>
#include <vector>

class ScriptedPeer {
 public:
  ScriptedPeer() : acceptor_(io_, {asio::ip::address_v4::loopback(), 0}), socket_(io_) {}

  asio::ip::tcp::endpoint EndPoint() const { return acceptor_.local_endpoint(); }
  void Accept() { acceptor_.accept(socket_); }
  // A small receive buffer, so that a sender fills it quickly.
  void ShrinkReceiveBuffer() { socket_.set_option(asio::socket_base::receive_buffer_size(4096)); }
  void Write(std::span<const uint8_t> bytes) {
    asio::write(socket_, asio::buffer(bytes.data(), bytes.size()));
  }
  std::vector<uint8_t> Read(size_t n) {
    std::vector<uint8_t> out(n);
    asio::read(socket_, asio::buffer(out));
    return out;
  }
  // Reads until the other side closes.
  std::vector<uint8_t> ReadToEnd() {
    std::vector<uint8_t> out;
    std::error_code error;
    uint8_t chunk[4096];
    for (;;) {
      size_t n = socket_.read_some(asio::buffer(chunk), error);
      if (error) return out;
      out.insert(out.end(), chunk, chunk + n);
    }
  }
  // Closes with a reset, so both of the other side's operations fail.
  void Reset() {
    socket_.set_option(asio::socket_base::linger(true, 0));
    socket_.close();
  }
  void Close() { socket_.close(); }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket socket_;
};

inline std::vector<uint8_t> MakeFrame(uint16_t id, size_t bodySize, uint8_t fill = 0) {
  std::vector<uint8_t> frame(4 + bodySize, fill);
  frame[0] = static_cast<uint8_t>(frame.size());
  frame[1] = static_cast<uint8_t>(frame.size() >> 8);
  frame[2] = static_cast<uint8_t>(id);
  frame[3] = static_cast<uint8_t>(id >> 8);
  return frame;
}
