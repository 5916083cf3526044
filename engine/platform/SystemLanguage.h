#pragma once
// The device's language, read from the POSIX locale.
//
//   engine::SystemLanguage lang = engine::detectSystemLanguage();        // LC_ALL, LC_MESSAGES, LANG
//   engine::SystemLanguage fr = engine::systemLanguageFromLocale("fr_FR.UTF-8");  // Other
//
// Chinese is told apart by territory (TW, HK, MO are Traditional; CN, SG, MY Simplified) or
// by script (Hant, Hans); Chinese with neither is plain Chinese.

#include <functional>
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

}  // namespace engine
