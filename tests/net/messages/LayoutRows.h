#pragma once
// Table rows for message tests.
//
// A client message and the frame it must make, written by hand:
//   Frame<C_GetMailReward>([](auto& m) { m.mailId = 7; }, "08 00 58 00 07 00 00 00")
//
// The layout of one server message: its smallest body (every list and string empty) and
// where one field sits in it:
//   At<S_CheckDna>(92, "eyesightPercent", 40, Float(1.5f), [](auto& m) { return m.eyesightPercent; }, 1.5f)
//
// CheckLayout reads a zero body of that size with the row's bytes at the offset and expects
// the field to hold the value, so a field that sits anywhere else reads 0 instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "net/wire/Protocols.h"
#include "tests/net/support/WireTest.h"

struct FrameRow {
  std::shared_ptr<IPacket> message;
  std::string hex;
};

template <class T, class Set>
FrameRow Frame(Set set, std::string hex) {
  auto message = std::make_shared<T>();
  set(*message);
  return {message, std::move(hex)};
}

template <class T>
FrameRow Frame(std::string hex) {
  return {std::make_shared<T>(), std::move(hex)};
}

inline void CheckFrame(const FrameRow& row) {
  SCOPED_TRACE(ProtocolName(row.message->Protocol()));
  EXPECT_EQ(FrameOf(*row.message), Hex(row.hex));
}

struct LayoutRow {
  std::string message;
  size_t minSize = 0;
  std::string field;
  size_t offset = 0;
  Bytes mark;
  std::function<size_t()> writtenSize;          // body size of a default instance
  std::function<bool(const Bytes&)> reads;      // the body is accepted
  std::function<bool(const Bytes&)> readsMark;  // accepted and the field holds the value
};

template <class T, class Get, class Want>
LayoutRow At(size_t minSize, std::string field, size_t offset, Bytes mark, Get get, Want want) {
  LayoutRow row;
  row.message = ProtocolName(T::ProtocolId);
  row.minSize = minSize;
  row.field = std::move(field);
  row.offset = offset;
  row.mark = std::move(mark);
  row.writtenSize = [] { return BodyOf(T{}).size(); };
  row.reads = [](const Bytes& body) { return ReadBody<T>(body) != nullptr; };
  row.readsMark = [get, want](const Bytes& body) {
    auto message = ReadBody<T>(body);
    return message && get(*message) == want;
  };
  return row;
}

inline Bytes Float(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return Le32(static_cast<int32_t>(bits));
}

inline void CheckLayout(const LayoutRow& row) {
  SCOPED_TRACE(row.message + "." + row.field);
  EXPECT_EQ(row.writtenSize(), row.minSize);
  Bytes body(row.minSize, 0);
  EXPECT_TRUE(row.reads(body));
  if (row.minSize > 0) {
    EXPECT_FALSE(row.reads(Bytes(row.minSize - 1, 0)));
  }
  ASSERT_LE(row.offset + row.mark.size(), body.size());
  std::copy(row.mark.begin(), row.mark.end(), body.begin() + row.offset);
  EXPECT_TRUE(row.readsMark(body));
}
