#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "net/Base64.h"
#include "net/CryptoAES.h"
#include "net/CryptoRSA.h"
#include "net/messages/HandshakeMessages.h"
#include "net/messages/UpkeepMessages.h"
#include "net/wire/FrameCutter.h"
#include "tests/net/support/TestRsaKey.h"

namespace {

using namespace ServerCore;

std::vector<uint8_t> bytesOf(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> frameWithBody(uint16_t id, size_t bodySize) {
  std::vector<uint8_t> frame(4 + bodySize);
  frame[0] = static_cast<uint8_t>(frame.size());
  frame[1] = static_cast<uint8_t>(frame.size() >> 8);
  frame[2] = static_cast<uint8_t>(id);
  frame[3] = static_cast<uint8_t>(id >> 8);
  for (size_t i = 0; i < bodySize; ++i) frame[4 + i] = static_cast<uint8_t>(i * 7 + 1);
  return frame;
}

TEST(Base64, KnownTextsAndRefusals) {
  struct Case {
    std::string plain, encoded;
  };
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"foobar", "Zm9vYmFy"}, Case{"\xff\xfe", "//4="}}) {
    SCOPED_TRACE(c.encoded);
    std::vector<uint8_t> bytes(c.plain.begin(), c.plain.end());
    EXPECT_EQ(Base64Encode(bytes), c.encoded);
    auto back = Base64Decode(c.encoded);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bytes);
  }
  EXPECT_EQ(Base64Decode("Zm9v\nYmFy").value_or(std::vector<uint8_t>{}).size(), 6u);
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Base64Decode(bad));
  }
}

// The first block of the FIPS-197 AES-256 example: proves the mode and key use, not only
// that Decrypt undoes Encrypt.
TEST(CryptoAES, KnownAnswerAndPadding) {
  std::vector<uint8_t> key(32), iv(16, 0xAA), plain(16);
  for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 16; ++i) plain[i] = static_cast<uint8_t>(i * 0x11);
  CryptoAES aes;
  ASSERT_TRUE(aes.SetKey(key, iv));
  auto sealed = aes.Encrypt(plain);
  ASSERT_EQ(sealed.size(), 32u);
  const std::vector<uint8_t> expected = {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                                         0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89};
  EXPECT_EQ(std::vector<uint8_t>(sealed.begin(), sealed.begin() + 16), expected);
  // ECB: the same block seals the same way at every position and in every call.
  auto twice = aes.Encrypt(std::vector<uint8_t>(plain.begin(), plain.end()));
  EXPECT_EQ(twice, sealed);

  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> body(n, 0x5c);
    auto s = aes.Encrypt(body);
    EXPECT_EQ(s.size(), 16 * (n / 16 + 1));
    auto back = aes.Decrypt(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, body);
  }
}

TEST(CryptoAES, RefusesWhatItCannotDecrypt) {
  engine::Log::setEnabled(false);
  CryptoAES aes, other;
  ASSERT_TRUE(aes.KeyCreate());
  ASSERT_TRUE(other.KeyCreate());
  EXPECT_NE(bytesOf(aes.Key()), bytesOf(other.Key()));
  EXPECT_NE(bytesOf(aes.Iv()), bytesOf(other.Iv()));
  auto sealed = aes.Encrypt(std::vector<uint8_t>(20, 1));
  EXPECT_FALSE(aes.Decrypt({}));
  EXPECT_FALSE(aes.Decrypt(std::span(sealed).first(31)));  // not whole blocks
  // A fixed pair of keys, so the wrong key's padding check fails the same way every run.
  std::vector<uint8_t> key(32, 3), otherKey(32, 4), iv(16);
  CryptoAES right, wrong;
  ASSERT_TRUE(right.SetKey(key, iv));
  ASSERT_TRUE(wrong.SetKey(otherKey, iv));
  EXPECT_FALSE(wrong.Decrypt(right.Encrypt(std::vector<uint8_t>(5, 9))));
  CryptoAES unkeyed;
  EXPECT_FALSE(unkeyed.Decrypt(sealed));
  EXPECT_TRUE(unkeyed.Encrypt(std::vector<uint8_t>(3)).empty());
  EXPECT_FALSE(aes.SetKey(std::vector<uint8_t>(16), iv));
}

// Frame sizes after sealing: 0, 15 and 16-byte bodies make 20, 20 and 36-byte frames; the
// id and the size field are rewritten, the body decrypts back.
TEST(EncryptPacket2, FrameSizes) {
  CryptoAES aes;
  ASSERT_TRUE(aes.KeyCreate());
  struct Case {
    size_t body;
    size_t frame;
  };
  for (Case c : {Case{0, 20}, Case{15, 20}, Case{16, 36}, Case{100, 116}}) {
    SCOPED_TRACE(c.body);
    auto plain = frameWithBody(0x1234, c.body);
    SendSegment sealed = EncryptPacket2(plain, aes);
    ASSERT_EQ(sealed.count, c.frame);
    auto bytes = sealed.bytes();
    EXPECT_EQ(FrameSize(bytes), c.frame);
    EXPECT_EQ(FrameId(bytes), 0x1234);
    auto back = aes.Decrypt(FrameBody(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, std::vector<uint8_t>(plain.begin() + 4, plain.end()));
  }
  // A real request: the empty server check.
  SendSegment check = C_ServerCheck{}.Write();
  EXPECT_EQ(EncryptPacket2(check.bytes(), aes).count, 20u);
}

TEST(EncryptPacket2, RefusesWhatCannotBeAFrame) {
  engine::Log::setEnabled(false);
  CryptoAES aes;
  ASSERT_TRUE(aes.KeyCreate());
  // The largest body that still fits once sealed, and the first that does not.
  EXPECT_EQ(EncryptPacket2(frameWithBody(9, 65519), aes).count, 65524u);
  EXPECT_TRUE(EncryptPacket2(frameWithBody(9, 65520), aes).empty());
  auto lying = frameWithBody(9, 8);
  lying[0] = 40;  // claims more bytes than the segment holds
  EXPECT_TRUE(EncryptPacket2(lying, aes).empty());
  EXPECT_TRUE(EncryptPacket2(std::vector<uint8_t>{4, 0}, aes).empty());
}

// C_CryptoAES sealed under the server's key: 132 bytes with 1024 bits, 260 with 2048; the
// server's private key recovers the 72-byte body with the very key and IV.
TEST(CryptoRSA, SealedKeyExchangeFrame) {
  for (unsigned bits : {1024u, 2048u}) {
    SCOPED_TRACE(bits);
    TestRsaKey server(bits);
    CryptoAES aes;
    ASSERT_TRUE(aes.KeyCreate());
    C_CryptoAES request;
    request.key = Base64Encode(aes.Key());
    request.iv = Base64Encode(aes.Iv());
    SendSegment plain = request.Write();
    ASSERT_EQ(plain.count, 4u + 72u);
    SendSegment sealed = CryptoRSA::EncryptPacket(plain.bytes(), server.Xml());
    ASSERT_EQ(sealed.count, 4 + bits / 8);
    EXPECT_EQ(FrameSize(sealed.bytes()), 4 + bits / 8);
    EXPECT_EQ(FrameId(sealed.bytes()), C_CryptoAES::ProtocolId);

    auto body = server.Decrypt(FrameBody(sealed.bytes()));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->size(), 72u);
    C_CryptoAES back;
    ASSERT_TRUE(back.Read(*body));
    EXPECT_EQ(Base64Decode(back.key).value_or(std::vector<uint8_t>{}), bytesOf(aes.Key()));
    EXPECT_EQ(Base64Decode(back.iv).value_or(std::vector<uint8_t>{}), bytesOf(aes.Iv()));
  }
}

TEST(CryptoRSA, FingerprintIsTheStandardOne) {
  TestRsaKey server(1024);
  auto key = RsaPublicKey::FromXml(server.Xml());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->Fingerprint(), Sha256Hex(server.PublicDer()));
  EXPECT_EQ(key->Fingerprint().size(), 64u);
  TestRsaKey other(1024);
  EXPECT_NE(RsaPublicKey::FromXml(other.Xml())->Fingerprint(), key->Fingerprint());
  // The empty input's digest, a fixed outside value.
  EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CryptoRSA, RefusesUnusableKeyTexts) {
  engine::Log::setEnabled(false);
  TestRsaKey server(1024);
  std::string good = server.Xml();
  for (const std::string& bad :
       {std::string(""), std::string("<RSAKeyValue>"),
        std::string("<RSAKeyValue><Modulus>AQAB</Modulus></RSAKeyValue>"),
        std::string("<RSAKeyValue><Modulus>***</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>"),
        std::string("<Other><Modulus>AQAB</Modulus><Exponent>AQAB</Exponent></Other>")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(RsaPublicKey::FromXml(bad));
    EXPECT_TRUE(CryptoRSA::EncryptPacket(C_PING{}.Write().bytes(), bad).empty());
  }
  // A modulus too small for the 72-byte body.
  std::vector<uint8_t> small(64, 0xC3), e{1, 0, 1};
  auto tiny = RsaPublicKey::FromComponents(small, e);
  ASSERT_TRUE(tiny);
  EXPECT_FALSE(tiny->Encrypt(std::vector<uint8_t>(72)));
  EXPECT_TRUE(CryptoRSA::RSAEncrypt(std::vector<uint8_t>(72), good));
}

}  // namespace
