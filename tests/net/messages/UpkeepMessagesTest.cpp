/*
 * Checks the ping and server-check packets: requests against literal frames, answers from bodies
 * of one field each.
 */
#include <gtest/gtest.h>

#include "net/messages/UpkeepMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

TEST(UpkeepMessages, RequestsAreAsHandWritten) {
  C_PING ping;
  C_PING oddPing;
  // Four different bytes make the order visible: the lowest goes first, 04 03 02 01.
  oddPing.heartbit = 0x01020304;
  const struct {
    const IPacket& message;
    const char* frame;
  } cases[] = {
      {ping, "08 00 01 00  00 00 00 00"},
      {oddPing, "08 00 01 00  04 03 02 01"},
      {C_ServerCheck{}, "04 00 64 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ProtocolName(c.message.Protocol()));
    EXPECT_EQ(FrameOf(c.message), Hex(c.frame));
  }
}

// FE FF FF FF is -2 only for a signed little-endian read. The build flag is tried with both
// values, so a reader that returned a constant would fail.
TEST(UpkeepMessages, AnswersAreRead) {
  auto pong = ReadBody<S_PONG>(Hex("FE FF FF FF"));
  ASSERT_TRUE(pong);
  EXPECT_EQ(pong->heartbit, -2);

  auto current = ReadBody<S_ServerCheck>(Hex("01"));
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->build);
  auto stale = ReadBody<S_ServerCheck>(Hex("00"));
  ASSERT_TRUE(stale);
  EXPECT_FALSE(stale->build);
}

// A bool takes a single byte, so the whole server-check body is 1 byte.
TEST(UpkeepMessages, BodySizesAndOffsets) {
  const LayoutRow rows[] = {
      At<S_PONG>(
          4, "heartbit", 0, Le32(0x0A0B0C0D), [](auto& m) { return m.heartbit; }, 0x0A0B0C0D),
      At<S_ServerCheck>(
          1, "build", 0, Hex("01"), [](auto& m) { return m.build; }, true),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
