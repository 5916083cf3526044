/*
 * Checks which log lines reach stderr at a given minimum level, and that a LogCapture sees lines
 * that are not printed. The settings of Log are shared by the whole process, so the fixture puts
 * them back after a case. Its helper sets the minimum, writes one line of each kind while stderr
 * is captured, and returns the text for the test to search.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Log;
using engine::LogLevel;

// Restores the run's output settings whatever a case leaves behind.
class LogThresholdTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Log::setMinimumLevel(LogLevel::Info);
    Log::setEnabled(true);
  }

  // What one line of each level prints with the given minimum.
  static std::string printed(LogLevel minimum) {
    Log::setMinimumLevel(minimum);
    ::testing::internal::CaptureStderr();
    engine::log::debug("d-line");
    engine::log::info("i-line");
    engine::log::warning("w-line");
    engine::log::error("e-line");
    engine::log::item(engine::LogItem::ResourceMissing, "x-line");  // engine items are warnings
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(LogThresholdTest, OnlyLinesAtOrAboveTheMinimumArePrinted) {
  struct Case {
    LogLevel minimum;
    const char* shown;  // one letter per printed line, in order
  };
  const Case cases[] = {
      {LogLevel::Debug, "diwex"},
      {LogLevel::Info, "iwex"},
      {LogLevel::Warning, "wex"},
      {LogLevel::Error, "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::logLevelName(c.minimum));
    std::string out = printed(c.minimum);
    std::string shown;
    // The letters are tried in the order the lines were written, so a Warning minimum gives "wex".
    for (char letter : std::string("diwex"))
      if (out.find(std::string(1, letter) + "-line") != std::string::npos) shown += letter;
    EXPECT_EQ(shown, c.shown) << out;
  }
}

// Holds after the other cases here too, because TearDown puts Info back.
TEST_F(LogThresholdTest, InfoIsTheDefaultSoScriptTracesStayQuiet) {
  EXPECT_EQ(Log::minimumLevel(), LogLevel::Info);
  ::testing::internal::CaptureStderr();
  engine::log::debug("Script:", "0,StartSkill");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogThresholdTest, CapturesStillSeeEveryLevel) {
  Log::setMinimumLevel(LogLevel::Error);
  Log::setEnabled(false);
  engine::LogCapture capture;
  engine::log::debug("d-line");
  engine::log::info("i-line");
  // Stops the test on a wrong size, since the next line indexes the first entry.
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Debug);
}

// Parsing wants the exact name: neither capitals nor a short form is accepted.
TEST_F(LogThresholdTest, LevelNamesReadBackAndNothingElseIsALevel) {
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    SCOPED_TRACE(engine::logLevelName(level));
    EXPECT_EQ(engine::parseLogLevel(engine::logLevelName(level)), level);
  }
  EXPECT_FALSE(engine::parseLogLevel("WARNING"));
  EXPECT_FALSE(engine::parseLogLevel("warn"));
}

}  // namespace
