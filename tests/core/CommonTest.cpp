/*
 * Runs tables of tokens through the float and the integer parser, which both answer with an
 * optional. Floats may carry thousands commas, a fraction and an exponent, while the integer table
 * refuses all three.
 */
#include "core/Common.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CommonParseFloat, AcceptsTheInvariantForm) {
  struct Case {
    const char* token;
    float expected;
  };
  const Case cases[] = {
      {"0.5", 0.5f},        {"-1.25", -1.25f},
      {"+3", 3.0f},         {" 2.5\t", 2.5f},
      {"1.5\r", 1.5f},  // a CR left by a CR LF line end
      {"1,250.5", 1250.5f}, {"1,2,3", 123.0f},
      {"1,,000", 1000.0f},  {"7,", 7.0f},
      {".5", 0.5f},         {"5.", 5.0f},
      {"1e3", 1000.0f},     {"2.5E-1", 0.25f},
      {"1e+2", 100.0f},     {"0.1", 0.1f},
      {"1e-50", 0.0f},      {"16777217", 16777216.0f},
      {"1e-400", 0.0f},     {"0.001e-99999999999999999999", 0.0f},
  };
  for (const Case& c : cases) {
    std::optional<float> v = Common::ParseFloat(c.token);
    ASSERT_TRUE(v.has_value()) << c.token;
    // Compared exactly, with no tolerance: 16777217 is 2^24 + 1, which no float holds, so it has
    // to land on 16777216.
    EXPECT_EQ(*v, c.expected) << c.token;
  }
  // -0 equals 0 under ==, so only the sign bit can show that the minus was kept.
  EXPECT_TRUE(std::signbit(*Common::ParseFloat("-0")));
}

// Underflow and overflow part ways: 1e-400 above becomes 0, but 1e40, past the largest float of
// about 3.4e38, gives no value.
TEST(CommonParseFloat, RejectsWhatIsNoNumber) {
  const char* cases[] = {"", " ", "abc", "1.2.3", ",5", "1e", "1e+", "--1", "+-1", "1 2", "1-", ".", "-.",
                         "0x10", "1e40", "-1e40", "inf", "NaN", "1,5e", "1.5f",
                         // too large even for a double: no float holds it either
                         "1e400", "-1e400", "1e99999999999999999999", "123456789e999"};
  for (const char* token : cases) EXPECT_FALSE(Common::ParseFloat(token).has_value()) << token;
}

// One step past either int32_t limit gives nullopt instead of wrapping.
TEST(CommonParseInt, AcceptsAndRejects) {
  struct Case {
    const char* token;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {
      {"12", 12},
      {" -7 ", -7},
      {"+5", 5},
      {"3\r", 3},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12.0", std::nullopt},
      {"1,000", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"a1", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Common::ParseInt(c.token), c.expected) << c.token;
}

}  // namespace
