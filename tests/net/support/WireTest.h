#pragma once
// Helpers for protocol tests: hand-written bytes, frames and exact-size bodies.
//
//   EXPECT_EQ(FrameOf(request), Hex("08 00 01 00 00 00 00 00"));
//   auto answer = ReadBody<S_Patrol>(Hex("..."));   // nullptr when the body is refused

#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "net/wire/IPacket.h"

using Bytes = std::vector<uint8_t>;

// "08 00 2D" -> {0x08, 0x00, 0x2D}; blanks and line breaks are ignored.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) out.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
  return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes Le16(int v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes Le32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}
inline Bytes Le64(int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  Bytes out;
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(u >> (8 * i)));
  return out;
}
inline Bytes Str(const std::string& s) {
  // Built in place: g++ 12 warns falsely about an insert that grows a two-byte vector.
  Bytes out(2 + s.size());
  out[0] = uint8_t(s.size());
  out[1] = uint8_t(s.size() >> 8);
  std::copy(s.begin(), s.end(), out.begin() + 2);
  return out;
}

inline Bytes FrameOf(const IPacket& message) {
  auto frame = message.Write();
  auto bytes = frame.bytes();
  return Bytes(bytes.begin(), bytes.end());
}

// The body of a frame written by our writer (header stripped).
inline Bytes BodyOf(const IPacket& message) {
  Bytes frame = FrameOf(message);
  return frame.size() >= 4 ? Bytes(frame.begin() + 4, frame.end()) : Bytes{};
}

// Reads a body from its own heap block of exactly its size, so a read past the end is caught
// by the address sanitizer.
template <class T>
std::shared_ptr<T> ReadBody(const Bytes& body) {
  auto exact = std::make_unique<uint8_t[]>(body.size() ? body.size() : 1);
  std::copy(body.begin(), body.end(), exact.get());
  auto message = std::make_shared<T>();
  if (!message->Read(std::span<const uint8_t>(exact.get(), body.size()))) return nullptr;
  return message;
}

// True when every strict prefix of the body is refused (and none is read past its end).
template <class T>
bool RefusesEveryTruncation(const Bytes& body) {
  for (size_t n = 0; n < body.size(); ++n) {
    if (ReadBody<T>(Bytes(body.begin(), body.begin() + n))) return false;
  }
  return true;
}
