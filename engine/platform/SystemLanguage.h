#pragma once
// The device's language, read from the POSIX locale.
//
//   engine::SystemLanguage lang = engine::detectSystemLanguage();        // LC_ALL, LC_MESSAGES, LANG
//   engine::SystemLanguage fr = engine::systemLanguageFromLocale("fr_FR.UTF-8");  // Other
//
// Chinese is told apart by territory (TW, HK, MO are Traditional; CN, SG, MY Simplified) or
// by script (Hant, Hans); Chinese with neither is plain Chinese.
//
// The device's decimal separator comes from the same locale names:
//   std::string sep = engine::detectDecimalSeparator();                 // LC_ALL, LC_NUMERIC, LANG
//   engine::decimalSeparatorFromLocale("vi_VN.UTF-8");                   // ","
// By language: those whose numbers write a decimal comma give ",", all others "."; territory
// variants that differ from their language (de_CH, es_MX) are not told apart.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
  Other,
  English,
  Korean,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Vietnamese
};

const char* systemLanguageName(SystemLanguage language);

// One locale name: "ko_KR.UTF-8", "zh_TW", "zh-Hant-HK", "vi", "C" ...
SystemLanguage systemLanguageFromLocale(std::string_view locale);

// The first set one of LC_ALL, LC_MESSAGES and LANG (the order the C library uses for
// messages); Other when none is set. `env` reads a variable (nullptr when unset).
SystemLanguage detectSystemLanguage(const std::function<const char*(const char*)>& env = {});

// "," or "." for one locale name; "." for "C", "POSIX" and anything unknown.
std::string decimalSeparatorFromLocale(std::string_view locale);
// From the first set one of LC_ALL, LC_NUMERIC and LANG; "." when none is set.
std::string detectDecimalSeparator(const std::function<const char*(const char*)>& env = {});

}  // namespace engine
