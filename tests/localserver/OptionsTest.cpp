/*
 * Checks how the local server's command line is turned into settings. ParseOptions returns either
 * a filled Options or a string with the reason for refusing, so each test first asserts which of
 * the two it holds and then reads it. One test passes a line that sets nearly everything; the
 * other goes through a table of bad lines and looks for the faulty argument's name in the reason.
 */
#include "localserver/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using localserver::Options;
using localserver::ParseOptions;

TEST(OptionsTest, GoodLinesSetWhatTheyName) {
  auto parsed = ParseOptions({"--http-port", "8080", "--game-port", "0", "--account", "a.json", "--log",
                              "l.jsonl", "--https", "--cert", "c.pem", "--knob", "delay-ms=25", "--knob",
                              "drop=34", "--knob", "no-pong", "--knob", "refuse", "--knob", "now=1767225600"});
  // The streamed reason is evaluated only when the assertion fails, so std::get does not throw on
  // a good line.
  ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
  const Options& o = std::get<Options>(parsed);
  EXPECT_EQ(o.httpPort, 8080);
  // Port 0 is accepted as a value and not treated as a missing one.
  EXPECT_EQ(o.gamePort, 0);
  EXPECT_EQ(o.accountPath, "a.json");
  EXPECT_EQ(o.logPath, "l.jsonl");
  EXPECT_TRUE(o.https);
  EXPECT_EQ(o.certPath, "c.pem");
  EXPECT_EQ(o.knobs.delayMs, 25);
  EXPECT_EQ(o.knobs.dropId, 34);
  EXPECT_TRUE(o.knobs.noPong);
  EXPECT_TRUE(o.knobs.refuse);
  EXPECT_FALSE(o.knobs.versionMismatch);
  EXPECT_EQ(o.knobs.now, 1767225600);
  // An empty line is valid too. The -1 cannot be confused with a given time, because now=-1 is
  // refused in the test below.
  EXPECT_EQ(std::get<Options>(ParseOptions({})).knobs.now, -1) << "without the knob: the system clock";
}

// Every bad line is refused with a reason naming what is wrong, never thrown or half read.
TEST(OptionsTest, BadLinesAreRefusedWithTheReason) {
  // The numeric rows cover text, trailing text, an empty value, a missing value, a negative value
  // and one too large to hold. Port 65536 is one past the largest port.
  struct Case {
    std::vector<std::string> args;
    const char* named;  // a part of the reason
  } cases[] = {
      {{"--knob", "delay-ms=abc"}, "delay-ms"},
      {{"--knob", "delay-ms=12abc"}, "delay-ms"},
      {{"--knob", "delay-ms="}, "delay-ms"},
      {{"--knob", "delay-ms"}, "delay-ms"},
      {{"--knob", "delay-ms=-5"}, "delay-ms"},
      {{"--knob", "delay-ms=99999999999999999999"}, "delay-ms"},
      {{"--knob", "drop=70000"}, "drop"},
      {{"--knob", "drop= 5"}, "drop"},
      {{"--knob", "no-pong=1"}, "no-pong"},
      {{"--knob", "now"}, "now"},
      {{"--knob", "now="}, "now"},
      {{"--knob", "now=-1"}, "now"},
      {{"--knob", "now=2026-01-01"}, "now"},
      {{"--knob", "now=1e9"}, "now"},
      {{"--knob", "now=253402300800"}, "now"},
      {{"--knob", "now=99999999999999999999"}, "now"},
      {{"--knob", "loud"}, "loud"},
      {{"--knob"}, "--knob"},
      {{"--game-port", "x"}, "--game-port"},
      {{"--http-port", "65536"}, "--http-port"},
      {{"--http-port", "80x"}, "--http-port"},
      {{"--game-port"}, "--game-port"},
      {{"--fast"}, "--fast"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    auto parsed = ParseOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_NE(std::get<std::string>(parsed).find(c.named), std::string::npos)
        << std::get<std::string>(parsed);
  }
}

}  // namespace
