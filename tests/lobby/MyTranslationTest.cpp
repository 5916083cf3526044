// The per-language blocks of a mail text.
#include <gtest/gtest.h>

#include "lobby/lobbymode.h"

namespace {

TEST(MyTranslation, TheLastBlockOfTheLanguageOrNone) {
  const std::string mail =
      "<en_US>Welcome!\nA gift.</en_US><ko_KR>환영합니다</ko_KR><EN_us>Second</en_US><zh_TW>歡迎</zh_TW>";
  struct Case {
    ELanguage language;
    std::optional<std::string> expected;
  } cases[] = {
      {ELanguage::EN, "Second"},  // the later of two, tags in any case
      {ELanguage::KR, "환영합니다"},
      {ELanguage::CN_T, "歡迎"},
      {ELanguage::CN_S, std::nullopt},  // no fallback to another language
      {ELanguage::VN, std::nullopt},
      {ELanguage::Total, "Second"},  // any other value reads English
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ELanguageName(c.language));
    EXPECT_EQ(lobbymode::MyTranslation::getRegText(mail, c.language), c.expected);
  }
  EXPECT_EQ(lobbymode::MyTranslation::getRegText("<en_US>two\nlines</en_US>", ELanguage::EN), "two\nlines");
  EXPECT_EQ(lobbymode::MyTranslation::getRegText("no blocks", ELanguage::EN), std::nullopt);
}

}  // namespace
