/*
 * Exercises text lookup by language and the short number format. Localize is called statically
 * with a scene or a component, finds the texts registered for that engine, and reads the current
 * language from the settings those texts were built with. It also remembers which key produced
 * each shown text, so a label already on screen can be passed back in after a language change.
 * That memory outlives a change of settings, so loops over languages clear it between cases.
 * Number formatting needs no engine but follows the device's locale, which the tests set through
 * LC_ALL.
 */
#include "core/ExtensionMethod.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/tables/i18n.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

// Both Chinese columns are the same for every row, and so is the Vietnamese one unless given.
// Different keys therefore share a text in those languages, which the first-key tests depend on.
SOTable::LanguageInfo row(const char* en, const char* kr, const char* vn = "베") {
  SOTable::LanguageInfo r;
  r.EN = en;
  r.KR = kr;
  r.CN_T = "繁";
  r.CN_S = "简";
  r.VN = vn;
  return r;
}

class LocalizeTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so texts already exists while the table is still
  // empty. The rows have to be read at lookup, not copied at construction.
  LocalizeTest() {
    table.setItems({
        row("Try Again", "다시 시도", "Thử lại"),
        row("Stage <0>", "스테이지 <0>"),
        row("Empty", "비어", ""),
        row("Yes", "확인"),
        row("OK", "확인"),            // the same Korean text as "Yes"
        row("다시 시도", "키 자체"),  // a key that equals another row's translation
        row("TRY AGAIN", "대문자"),
    });
  }
  engine::Engine eng;
  Settings settings;
  SOTable::i18n table;
  // Declared last because it is built from the three members above; it is also destroyed before
  // them.
  ExtensionMethod texts{eng, settings, table};
};

// English answers with the key itself in upper case: "thử lại" is no row's key and still comes
// back as "THỬ LẠI". A trailing line feed is ignored for the lookup, then kept in English and lost
// in the other languages.
TEST_F(LocalizeTest, TranslatesIntoTheCurrentLanguage) {
  struct Case {
    ELanguage language;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {ELanguage::EN, "Try Again", "TRY AGAIN"},
      {ELanguage::EN, "Try Again\n", "TRY AGAIN\n"},  // English keeps the line feed
      {ELanguage::EN, "thử lại", "THỬ LẠI"},          // upper-casing beyond ASCII
      {ELanguage::KR, "Try Again", "다시 시도"},
      {ELanguage::KR, "Try Again\n", "다시 시도"},
      {ELanguage::VN, "Try Again", "Thử lại"},
      {ELanguage::CN_T, "Try Again", "繁"},
      {ELanguage::CN_S, "Stage <0>", "简"},
      {ELanguage::VN, "Empty", ""},  // an empty column is shown empty, not as the key
      {ELanguage::KR, "", ""},
  };
  for (const Case& c : cases) {
    settings.Language = c.language;
    // Texts remembered from the previous case could otherwise redirect this key to another one.
    texts.clearLocalizeDic();
    EXPECT_EQ(ExtensionMethod::Localize(eng.scene, c.key), c.expected)
        << ELanguageName(c.language) << " " << c.key;
  }
}

TEST_F(LocalizeTest, PlaceholdersSurviveForTheCaller) {
  settings.Language = ELanguage::KR;
  std::string text = ExtensionMethod::Localize(eng.scene, "Stage <0>");
  EXPECT_EQ(text, "스테이지 <0>");
}

TEST_F(LocalizeTest, AMissingKeyIsLoggedAndShownWithoutItsLineFeed) {
  settings.Language = ELanguage::KR;
  engine::LogCapture log;
  EXPECT_EQ(ExtensionMethod::Localize(eng.scene, "No Such Text\n"), "No Such Text");
  EXPECT_TRUE(log.contains("Not Found Language Info:No Such Text"));
}

TEST_F(LocalizeTest, TheFirstKeyToProduceATextKeepsIt) {
  settings.Language = ELanguage::KR;
  EXPECT_EQ(ExtensionMethod::Localize(eng.scene, "Yes"), "확인");
  EXPECT_EQ(ExtensionMethod::Localize(eng.scene, "OK"), "확인");
  // The cache runs from shown text to key. "OK" gives the same text as "Yes" but does not
  // overwrite the entry.
  EXPECT_EQ(texts._localizeDic.at("확인"), "Yes");
}

TEST_F(LocalizeTest, TheFirstKeyKeepsItsTextInEveryLanguageWithTexts) {
  // "Yes" and "OK" share their text in every column but English.
  struct Case {
    ELanguage language;
    const char* text;
  };
  const Case cases[] = {
      {ELanguage::KR, "확인"}, {ELanguage::CN_T, "繁"}, {ELanguage::CN_S, "简"}, {ELanguage::VN, "베"}};
  for (const Case& c : cases) {
    // Both orders are run, so the winner must be the key asked for first and not the row that
    // stands first in the table.
    for (const auto& [first, second] : {std::pair{"Yes", "OK"}, std::pair{"OK", "Yes"}}) {
      SCOPED_TRACE(std::string(ELanguageName(c.language)) + ", " + first + " first");
      settings.Language = c.language;
      texts.clearLocalizeDic();
      EXPECT_EQ(ExtensionMethod::Localize(eng.scene, first), c.text);
      EXPECT_EQ(ExtensionMethod::Localize(eng.scene, second), c.text);
      EXPECT_EQ(texts._localizeDic.at(c.text), first);
    }
  }
}

// The cache is consulted before the table: 다시 시도 leads back to "Try Again", whose Korean text is
// 다시 시도 again. Going to the table first would find the row with that key and show 키 자체.
TEST_F(LocalizeTest, AKeyThatIsACachedTextIsTreatedAsThatText) {
  settings.Language = ELanguage::KR;
  ExtensionMethod::Localize(eng.scene, "Try Again");  // caches 다시 시도 -> Try Again
  EXPECT_EQ(ExtensionMethod::Localize(eng.scene, "다시 시도"), "다시 시도");  // not the row of that key
}

TEST_F(LocalizeTest, LabelsOnScreenFollowALanguageChange) {
  // Korean text on screen, then English: the cache finds the key.
  settings.Language = ELanguage::KR;
  std::string shown = ExtensionMethod::Localize(eng.scene, "Try Again");
  settings.Language = ELanguage::EN;
  // The cache is deliberately not cleared after the switch, as its entry for the Korean text is
  // what leads back to "Try Again".
  EXPECT_EQ(ExtensionMethod::Localize(eng.scene, shown), "TRY AGAIN");

  // An English (upper-cased) label, then Korean: found through the cache, not as the key
  // "TRY AGAIN" (which has a row of its own).
  texts.clearLocalizeDic();
  // Caches TRY AGAIN -> Try Again. Without that entry the Korean lookup below would hit the row
  // "TRY AGAIN" and show 대문자.
  shown = ExtensionMethod::Localize(eng.scene, "Try Again");
  settings.Language = ELanguage::KR;
  EXPECT_EQ(ExtensionMethod::Localize(eng.scene, shown), "다시 시도");
}

// With no texts registered for the engine, the key comes back untouched, without even the English
// upper-casing.
TEST(LocalizeWithoutTexts, GivesTheTextBack) {
  engine::Engine eng;
  ASSERT_EQ(ExtensionMethod::of(eng.scene), nullptr);
  EXPECT_EQ(ExtensionMethod::Localize(eng.scene, "Try Again"), "Try Again");
}

struct Caption : engine::Component {};

// Two engines alive at once: a component localises with the texts of its own engine, and the
// texts and the engines may end in any order.
TEST(LocalizeByEngine, EachEngineUsesItsOwnTextsWhateverOrderTheyEndIn) {
  // english keeps its default language, which is English, as the upper-cased result below shows.
  Settings korean, english;
  korean.Language = ELanguage::KR;
  SOTable::i18n table;
  table.setItems({row("Try Again", "다시 시도")});
  // Held by pointer so that each engine and each set of texts can be ended at a chosen point.
  auto a = std::make_unique<engine::Engine>();
  auto b = std::make_unique<engine::Engine>();
  auto textsA = std::make_unique<ExtensionMethod>(*a, korean, table);
  auto textsB = std::make_unique<ExtensionMethod>(*b, english, table);
  Caption* inA = a->scene.CreateObject("caption")->AddComponent<Caption>();
  Caption* inB = b->scene.CreateObject("caption")->AddComponent<Caption>();
  EXPECT_EQ(ExtensionMethod::Localize(*inA, "Try Again"), "다시 시도");
  EXPECT_EQ(ExtensionMethod::Localize(*inB, "Try Again"), "TRY AGAIN");

  // A second set of texts for b, the first ended out of order: the newer stays in place.
  auto laterB = std::make_unique<ExtensionMethod>(*b, korean, table);
  // laterB has already taken over as b's texts, so the end of textsB must not remove that newer
  // registration.
  textsB.reset();
  EXPECT_EQ(ExtensionMethod::of(b->scene), laterB.get());
  EXPECT_EQ(ExtensionMethod::Localize(*inB, "Try Again"), "다시 시도");

  // a has no other set to fall back on, so its component gets the key back as it is.
  textsA.reset();
  EXPECT_EQ(ExtensionMethod::Localize(*inA, "Try Again"), "Try Again");
  // inB must not be used past this point. laterB then ends after its engine and must not reach
  // into it.
  b.reset();  // the engine before its texts
  laterB.reset();
  EXPECT_EQ(ExtensionMethod::of(a->scene), nullptr);
}

// Sets one environment variable for a test's length, as a device's locale would.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv, which may invalidate the pointer from
  // getenv. The name is kept as a bare pointer, so it has to outlive this object, as a literal
  // does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  // A variable that was not set before is removed again, not left behind as an empty string.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The bands start at 10^4, 10^7, 10^10 and 10^13. Within one, a scaled value below 1000 gets one
// decimal and a larger one none: 999900 is 999.9K, 1000000 is 1000K. The band is chosen before
// rounding, so 9999999 becomes 10000K and not 10.0M.
TEST(Format, BandEdges) {
  // The separator follows the locale, so it is pinned here; a host set to a comma would give
  // 10,0K.
  ScopedEnv device("LC_ALL", "en_US.UTF-8");
  struct Case {
    int64_t num;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {-5, "-5"},
      {-20000, "-20000"},  // negatives stay in the first band
      {9999, "9999"},
      {10000, "10.0K"},
      {999900, "999.9K"},
      {1000000, "1000K"},
      {2500000, "2500K"},
      {9999999, "10000K"},
      {10000000, "10.0M"},
      {999900000, "999.9M"},
      {1000000000, "1000M"},
      {10000000000, "10.0B"},
      {1000000000000, "1000B"},
      {10000000000000, "10.0T"},
      {1000000000000000, "1000T"},
      {INT64_MAX, "9223372T"},
      {-1000000000000000, "-1E+15"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionMethod::Format(c.num), c.expected) << c.num;
  EXPECT_EQ(ExtensionMethod::Format(int32_t{12345}), "12.3K");
  // Negating this value would overflow int32_t, so it has to be written without taking its
  // absolute value.
  EXPECT_EQ(ExtensionMethod::Format(int32_t{INT32_MIN}), "-2147483648");
}

// Plain digits hold down to 0.0001 and for 15 digits before the point; 1e-5 and -1.5e15 switch to
// an exponent of at least two digits.
TEST(Format, TheFirstBandWritesFractionsPlainly) {
  ScopedEnv device("LC_ALL", "en_US.UTF-8");
  struct Case {
    double num;
    const char* expected;
  };
  const Case cases[] = {
      {0.5, "0.5"},       {-0.25, "-0.25"}, {1234.5, "1234.5"},    {9999.9, "9999.9"},
      {0.0001, "0.0001"}, {1e-5, "1E-05"},  {-1.5e15, "-1.5E+15"}, {-123456789012345.5, "-123456789012345.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionMethod::FormatInternal(c.num), c.expected) << c.num;
}

TEST(Format, WritesTheDevicesDecimalSeparator) {
  struct Case {
    double num;
    const char* point;
    const char* comma;
  };
  const Case cases[] = {
      {9999, "9999", "9999"},
      {10000, "10.0K", "10,0K"},
      {999900, "999.9K", "999,9K"},
      {1000000, "1000K", "1000K"},
      {10000000, "10.0M", "10,0M"},
      {12345678901, "12.3B", "12,3B"},
      {10000000000000, "10.0T", "10,0T"},
      {1234.5, "1234.5", "1234,5"},
      {-1.5e15, "-1.5E+15", "-1,5E+15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    // A separator passed in makes the result independent of the locale, so no variable is set for
    // this loop.
    EXPECT_EQ(ExtensionMethod::FormatInternal(c.num, "."), c.point);
    EXPECT_EQ(ExtensionMethod::FormatInternal(c.num, ","), c.comma);
  }
  {
    // The inner block ends this setting, restoring the old value before the Korean locale is set
    // below.
    ScopedEnv device("LC_ALL", "vi_VN.UTF-8");
    EXPECT_EQ(ExtensionMethod::Format(int64_t{10000}), "10,0K");
    EXPECT_EQ(ExtensionMethod::Format(int32_t{999900}), "999,9K");
  }
  ScopedEnv device("LC_ALL", "ko_KR.UTF-8");
  EXPECT_EQ(ExtensionMethod::Format(int64_t{10000}), "10.0K");
}

// The block runs from U+1E00 to U+1EFF, so both ends are tried along with the neighbours just
// outside. é is used in Vietnamese too but lies outside it. "\xE1\xBA" is the start of a
// three-byte UTF-8 letter whose last byte is missing.
TEST(HasVietnam, LooksForTheExtendedLatinBlock) {
  struct Case {
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"Ti\u1EBFng Vi\u1EC7t", true}, {"\u1E00", true}, {"\u1EFF", true},    {"caf\u00E9", false},
      {"\u1DFF\u1F00", false},        {"plain", false}, {"\xE1\xBA", false},  // a cut-off sequence is not a
                                                                              // letter
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionMethod::hasVietnam(c.text), c.expected) << c.text;
}

}  // namespace
