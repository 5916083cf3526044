/*
 * Feeds argument lists to the command-line parser and checks the result, whose options are set
 * when the line is accepted and empty when it is refused. A long valid command line, a table of
 * refused ones and the log level names each have a test, and the empty command line serves to
 * check defaults.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using app::parseOptions;

TEST(Options, AcceptsTheDocumentedCommandLine) {
  auto r = parseOptions({"--headless", "--fast", "--frames", "120", "--seed", "7", "--api",
                         "http://127.0.0.1:8080", "--game-port", "7001", "--settings", "s.json",
                         "--screenshot", "out.png", "--now", "1767225600"});
  // An ASSERT, because the lines below dereference the options and must not run when there are
  // none.
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_TRUE(r.options->headless);
  EXPECT_TRUE(r.options->fast);
  EXPECT_EQ(r.options->frames, 120);
  EXPECT_EQ(r.options->seed, 7u);
  EXPECT_EQ(r.options->gamePort, 7001);
  EXPECT_EQ(r.options->screenshot, "out.png");
  EXPECT_EQ(r.options->now, 1767225600);
  EXPECT_EQ(parseOptions({}).options->gamePort, 7777);
  EXPECT_FALSE(parseOptions({}).options->now) << "the lobby reads the system clock";
}

TEST(Options, RejectsBadValues) {
  // The rows include flags with no value, text where a number belongs, a port above 65535 and
  // --fast without the --headless it needs.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},
      {"--frames", "-3"},
      {"--frames", "ten"},
      {"--game-port", "70000"},
      {"--api", "http://example.com"},  // plain http only to loopback
      {"--api", "ftp://127.0.0.1"},
      {"--server-key", "ABC"},
      {"--fast"},  // needs --headless
      {"--now", "-1"},
      {"--now", "tomorrow"},
      {"--what"},
  };
  for (const auto& args : bad) EXPECT_FALSE(parseOptions(args).options) << args[0];
  EXPECT_TRUE(parseOptions({"--api", "https://api.example.com"}).options);
  EXPECT_TRUE(parseOptions({"--server-key", std::string(64, 'a')}).options);
}

TEST(Options, LogLevelNamesTheLowestPrintedLevelAndDefaultsToInfo) {
  EXPECT_EQ(parseOptions({}).options->logLevel, engine::LogLevel::Info);
  const std::pair<const char*, engine::LogLevel> levels[] = {
      {"debug", engine::LogLevel::Debug},
      {"info", engine::LogLevel::Info},
      {"warning", engine::LogLevel::Warning},
      {"error", engine::LogLevel::Error},
  };
  for (const auto& [name, level] : levels) {
    SCOPED_TRACE(name);
    auto r = parseOptions({"--log-level", name});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->logLevel, level);
  }
  // Level names are case-sensitive, and an empty value is refused just as an unknown one is.
  for (const char* bad : {"verbose", "Debug", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseOptions({"--log-level", bad}).options);
  }
  EXPECT_FALSE(parseOptions({"--log-level"}).options);
}
