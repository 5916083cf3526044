/*
 * Writes a filled sample of each listed message, reads it back and tries its shortened bodies,
 * using one typed suite per direction over a shared helper. Two plain tests then hold the message
 * lists and the name lookup against an independent oracle table.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "net/MessageSamples.h"
#include "net/messages/AllMessages.h"
#include "tests/net/support/ProtocolOracle.h"
#include "tests/net/support/WireTest.h"

namespace {

// Unpacks a MessageList into the type list gtest expects. The primary template has no definition,
// so another kind of list fails to compile.
template <class List>
struct GTestTypes;
template <class... T>
struct GTestTypes<MessageList<T...>> {
  using type = ::testing::Types<T...>;
};

class MessageName {
 public:
  template <class T>
  static std::string GetName(int) {
    // A std::string cannot be built from null, so each listed id must have a name.
    return ProtocolName(T::ProtocolId);
  }
};

using ServerTypes = GTestTypes<ServerMessages>::type;
using ClientTypes = GTestTypes<ClientMessages>::type;

// Every message class, filled in every field (one item in every list, two bytes in every
// string), read back from its own body and from every shorter prefix of it, each from a heap
// block of exactly its size.
template <class T>
void ExpectReadsBackAndRefusesEveryTruncation() {
  const Bytes body = BodyOf(SampleMessage<T>());
  // An empty body is accepted only for a message whose minimum wire size is zero.
  ASSERT_FALSE(body.empty() && ServerCore::MinWireSize<T>() > 0) << "the sample did not fit a frame";
  auto read = ReadBody<T>(body);
  ASSERT_NE(read, nullptr) << "the full body is refused";
  // Comparing rewritten bytes covers the fields without needing an equality operator on each
  // message.
  EXPECT_EQ(BodyOf(*read), body) << "what was read writes other bytes";
  EXPECT_TRUE(RefusesEveryTruncation<T>(body));
}

template <class T>
class ServerMessage : public ::testing::Test {};
TYPED_TEST_SUITE(ServerMessage, ServerTypes, MessageName);
TYPED_TEST(ServerMessage, ReadsItsOwnBodyBackAndRefusesEveryTruncation) {
  ExpectReadsBackAndRefusesEveryTruncation<TypeParam>();
}

template <class T>
class ClientMessage : public ::testing::Test {};
TYPED_TEST_SUITE(ClientMessage, ClientTypes, MessageName);
TYPED_TEST(ClientMessage, ReadsItsOwnBodyBackAndRefusesEveryTruncation) {
  ExpectReadsBackAndRefusesEveryTruncation<TypeParam>();
}

TEST(MessageLists, HoldEveryIdOnceInIdOrderWithItsOwnName) {
  std::vector<uint16_t> server, client;
  auto collect = [](std::vector<uint16_t>& ids) {
    // The visitor receives a tag that carries the class as its nested type, so no message is
    // constructed.
    return [&ids](auto type) {
      using T = typename decltype(type)::type;
      ids.push_back(T::ProtocolId);
      // The class is the one its id names (a global class mangles as length + name).
      const std::string& name = OracleProtocolNames().at(T::ProtocolId);
      // S_PONG, for example, gives "6S_PONG". This form belongs to the Itanium C++ ABI; other ABIs
      // name types differently.
      EXPECT_EQ(typeid(T).name(), std::to_string(name.size()) + name);
    };
  };
  ForEachMessage(ServerMessages{}, collect(server));
  ForEachMessage(ClientMessages{}, collect(client));
  // Comparing whole vectors catches a missing, repeated or misplaced id alike.
  EXPECT_EQ(server, OracleIds('S'));
  EXPECT_EQ(client, OracleIds('C'));
}

TEST(ProtocolNames, EveryIdHasTheNameAndDirectionOfTheHandWrittenTable) {
  const auto& names = OracleProtocolNames();
  ASSERT_EQ(names.size(), 104u);
  EXPECT_EQ(ProtocolCount, 103u);
  EXPECT_EQ(OracleIds('S').size(), 52u);
  EXPECT_EQ(OracleIds('C').size(), 51u);
  // The counter is wider than an id because a uint16_t would wrap from 65535 to 0 and the loop
  // would not end.
  for (uint32_t id = 0; id <= 65535; ++id) {
    const std::string expected = id < names.size() ? names[id] : "";
    const char* name = ProtocolName(static_cast<uint16_t>(id));
    SCOPED_TRACE(id);
    EXPECT_EQ(name ? std::string(name) : std::string(), expected);
    EXPECT_EQ(IsServerMessage(static_cast<uint16_t>(id)), !expected.empty() && expected[0] == 'S');
    EXPECT_EQ(IsClientMessage(static_cast<uint16_t>(id)), !expected.empty() && expected[0] == 'C');
  }
}

}  // namespace
