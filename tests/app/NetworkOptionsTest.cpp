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

}  // namespace
