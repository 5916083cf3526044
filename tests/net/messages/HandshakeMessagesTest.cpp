/*
 * Checks the wire format of the messages that exchange keys and establish a session. Requests are
 * compared as whole frames, filled and default-built, and answers are read from hand-made bodies.
 * Fields are packed without padding, and each string is a 2-byte length followed by its
 * characters.
 */
#include <gtest/gtest.h>

#include "net/messages/HandshakeMessages.h"
#include "tests/net/messages/LayoutRows.h"
#include "tests/net/support/WireTest.h"

namespace {

// Key and iv differ in text, so swapping them would change the frame.
C_CryptoAES ShortKeys() {
  C_CryptoAES m;
  m.key = "k1";
  m.iv = "v2";
  return m;
}

C_Establish Hello() {
  C_Establish m;
  m.isa = true;
  m.token = "tok";
  m.version = "1.2.1";
  m.plaform = 0x0102;
  return m;
}

TEST(HandshakeMessages, RequestsAreAsHandWritten) {
  const struct {
    // The reference binds to temporaries in the table below. Brace initialization of this
    // aggregate keeps them alive as long as the array; copying the rows elsewhere would not.
    const IPacket& message;
    const char* frame;
  } cases[] = {
      {ShortKeys(), "0C 00 04 00  02 00 6B 31  02 00 76 32"},
      {C_CryptoAES{}, "08 00 04 00  00 00  00 00"},
      {Hello(), "13 00 06 00  01  03 00 74 6F 6B  05 00 31 2E 32 2E 31  02 01"},
      {C_Establish{}, "0B 00 06 00  00  00 00  00 00  00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ProtocolName(c.message.Protocol()));
    EXPECT_EQ(FrameOf(c.message), Hex(c.frame));
  }
}

TEST(HandshakeMessages, KeyMessageOfRealKeySizesHasA72ByteBody) {
  // Two length prefixes and the text give 2 + 44 + 2 + 24 = 72. The second prefix therefore starts
  // at 46 and holds 0x18, which is 24.
  C_CryptoAES m;
  m.key.assign(44, 'A');
  m.iv.assign(24, 'B');
  Bytes body = BodyOf(m);
  ASSERT_EQ(body.size(), 72u);
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 2), Hex("2C 00"));
  EXPECT_EQ(Bytes(body.begin() + 46, body.begin() + 48), Hex("18 00"));
}

TEST(HandshakeMessages, AnswersAreReadFieldByField) {
  auto rsa = ReadBody<S_CryptoRSA>(Str("<RSAKeyValue><Modulus>AQAB</Modulus></RSAKeyValue>"));
  ASSERT_TRUE(rsa);
  EXPECT_EQ(rsa->key, "<RSAKeyValue><Modulus>AQAB</Modulus></RSAKeyValue>");

  // The byte is 07 rather than 01 to show that a flag byte other than 1 also reads as true.
  auto establish = ReadBody<S_Establish>(Hex("07"));
  ASSERT_TRUE(establish);
  EXPECT_TRUE(establish->isa);

  // The code follows the flag directly at offset 1: EC 03 00 00 is 0x03EC, or 1004.
  auto accepted = ReadBody<S_Establish2>(Hex("01  EC 03 00 00  04 00 6E 65 77 31"));
  ASSERT_TRUE(accepted);
  EXPECT_TRUE(accepted->isa);
  EXPECT_EQ(accepted->code, 1004);
  EXPECT_EQ(accepted->token, "new1");

  // A refusal still carries all three fields, with a negative code and a zero-length token.
  auto refused = ReadBody<S_Establish2>(Hex("00  FE FF FF FF  00 00"));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->isa);
  EXPECT_EQ(refused->code, -2);
  EXPECT_EQ(refused->token, "");
}

TEST(HandshakeMessages, BodySizesAndOffsets) {
  const LayoutRow rows[] = {
      At<S_CryptoRSA>(
          2, "key", 0, Hex("00 00"), [](auto& m) { return m.key; }, std::string()),
      At<S_Establish>(
          1, "isa", 0, Hex("01"), [](auto& m) { return m.isa; }, true),
      At<S_Establish2>(
          7, "isa", 0, Hex("01"), [](auto& m) { return m.isa; }, true),
      At<S_Establish2>(
          7, "code", 1, Le32(0x0A0B0C0D), [](auto& m) { return m.code; }, 0x0A0B0C0D),
  };
  for (const LayoutRow& row : rows) CheckLayout(row);
}

}  // namespace
