/*
 * Checks how the network configuration is put together from command-line options and a settings
 * JSON. The first test hands MakeNetworkConfig options filled in by hand; the second starts from
 * argument strings and takes them through parseOptions, so the parser's record of a given port is
 * tested as well. Both walk a table of cases and name the current one with SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include "app/NetworkOptions.h"

namespace {

// Command line over settings file over defaults, field by field.
TEST(NetworkOptions, CommandLineOverSettingsOverDefaults) {
  const auto file = nlohmann::json::parse(
      R"({"network":{"URL":"https://file.example.org","gamePort":8000,"serverKey":"ff","caFile":"ca.pem"}})");
  struct Case {
    const char* name;
    app::Options options;
    nlohmann::json file;
    std::string url;
    int port;
    std::string key;
    std::string caFile;
  };
  app::Options flags;
  flags.api = "http://127.0.0.1:9";
  flags.gamePort = 7000;
  // The number alone cannot tell a given port from a default one. This flag marks 7000 as given,
  // so it beats the file's 8000.
  flags.gamePortGiven = true;
  flags.serverKey = "ab";
  const Case cases[] = {
      {"defaults", {}, nlohmann::json::object(), "", 7777, "", ""},
      {"settings file", {}, file, "https://file.example.org", 8000, "ff", "ca.pem"},
      {"command line wins", flags, file, "http://127.0.0.1:9", 7000, "ab", "ca.pem"},
      {"no network object", flags, nlohmann::json::parse(R"({"other":1})"), "http://127.0.0.1:9", 7000, "ab",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkConfig config = app::MakeNetworkConfig(c.options, c.file);
    EXPECT_EQ(config.URL, c.url);
    EXPECT_EQ(config.gamePort, c.port);
    EXPECT_EQ(config.serverKey, c.key);
    EXPECT_EQ(config.caFile, c.caFile);
  }
}

// The game port as the command line gives it, over whatever port the settings file sets,
// also when the command line names the protocol's own port.
TEST(NetworkOptions, AGamePortOnTheCommandLineWinsOverTheSettingsFile) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
    int port;
  };
  // The fifth row tells most: 7777 is also the default, so a comparison with the default would let
  // the file's 8000 through.
  const Case cases[] = {
      {R"({})", {}, 7777},
      {R"({})", {"--game-port", "7001"}, 7001},
      {R"({"network":{"gamePort":8000}})", {}, 8000},
      {R"({"network":{"gamePort":8000}})", {"--game-port", "7001"}, 7001},
      {R"({"network":{"gamePort":8000}})", {"--game-port", "7777"}, 7777},
      {R"({"network":{"gamePort":7777}})", {"--game-port", "7777"}, 7777},
  };
  for (const Case& c : cases) {
    // back() on an empty vector is undefined, so a row without arguments prints a dash.
    SCOPED_TRACE(testing::Message() << c.file << " " << (c.args.empty() ? "-" : c.args.back()));
    app::ParseResult parsed = app::parseOptions(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(app::MakeNetworkConfig(*parsed.options, nlohmann::json::parse(c.file)).gamePort, c.port);
  }
}

}  // namespace
