/*
 * Checks two lookups through tables of cases: the language of a locale name and the decimal
 * separator that goes with it. Each is tested first on plain locale names, then through a function
 * that reads environment variables. That environment is a map behind a callback, so results do not
 * depend on the machine running the tests. Each table also holds an empty input with its fallback,
 * Other or a point.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using engine::SystemLanguage;

TEST(SystemLanguage, FromLocaleNames) {
  struct Case {
    const char* locale;
    SystemLanguage expected;
  };
  // A script tag outranks the region: zh-Hant-CN is Traditional although zh_CN is Simplified.
  // Letter case, the encoding after the dot and the choice of - or _ make no difference, and zh
  // with neither script nor region stays plain Chinese.
  const Case cases[] = {
      {"ko_KR.UTF-8", SystemLanguage::Korean},
      {"ko", SystemLanguage::Korean},
      {"vi_VN.UTF-8", SystemLanguage::Vietnamese},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"zh.UTF-8", SystemLanguage::Chinese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"EN_gb", SystemLanguage::English},
      {"fr_FR.UTF-8@euro", SystemLanguage::Other},
      {"C", SystemLanguage::Other},
      {"POSIX", SystemLanguage::Other},
      {"", SystemLanguage::Other},
      {"_", SystemLanguage::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::systemLanguageFromLocale(c.locale), c.expected) << c.locale;
  }
}

TEST(SystemLanguage, VariablesAreReadInTheLibraryOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    SystemLanguage expected;
  };
  // The first variable with a non-empty value decides. In the second case LC_ALL is set but empty,
  // so it counts as unset and LC_MESSAGES gives Vietnamese.
  const Case cases[] = {
      {{{"LC_ALL", "ko_KR"}, {"LC_MESSAGES", "vi_VN"}, {"LANG", "zh_TW"}}, SystemLanguage::Korean},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "vi_VN"}, {"LANG", "zh_TW"}}, SystemLanguage::Vietnamese},
      {{{"LANG", "zh_TW"}}, SystemLanguage::ChineseTraditional},
      {{}, SystemLanguage::Other},
  };
  for (const Case& c : cases) {
    // An unset variable gives null and an empty one gives "", the same difference getenv makes.
    // The pointer stays valid because it points into the case's own map.
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(engine::detectSystemLanguage(env), c.expected);
  }
}

TEST(DecimalSeparator, FollowsTheLanguageOfTheLocale) {
  struct Case {
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {"vi_VN.UTF-8", ","}, {"vi", ","},          {"de_DE@euro", ","}, {"fr-FR", ","},
      {"pt_BR.UTF-8", ","}, {"en_US.UTF-8", "."}, {"ko_KR", "."},      {"zh_TW", "."},
      {"C", "."},           {"POSIX", "."},       {"", "."},           {"C.UTF-8", "."},
      {"ja_JP", "."},       {"VI_vn", ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(engine::decimalSeparatorFromLocale(c.locale), c.expected);
  }
}

TEST(DecimalSeparator, NumbersFollowLcNumericNotLcMessages) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* expected;
  };
  // LC_ALL outranks LC_NUMERIC, which outranks LANG: in the first case vi_VN gives a comma against
  // two en_US values.
  const Case cases[] = {
      {{{"LC_ALL", "vi_VN"}, {"LC_NUMERIC", "en_US"}, {"LANG", "en_US"}}, ","},
      {{{"LC_NUMERIC", "vi_VN"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}}, ","},
      {{{"LC_MESSAGES", "vi_VN"}, {"LANG", "en_US"}}, "."},  // the language of texts, not of numbers
      {{{"LANG", "de_DE"}}, ","},
      {{}, "."},
  };
  for (const Case& c : cases) {
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(engine::detectDecimalSeparator(env), c.expected);
  }
}

}  // namespace
