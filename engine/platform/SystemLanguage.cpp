/*
 * Maps a locale name to a language or to a decimal separator. Both go through subtags, which
 * lowercases the pieces, so the tables compare lowercase codes and the first piece is the
 * language. The detect functions pick one environment variable and hand its value to the matching
 * FromLocale function.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace engine {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
  // the unsigned cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "zh_Hant_TW.UTF-8@x" -> {"zh", "hant", "tw"}: codeset and modifier dropped.
std::vector<std::string> subtags(std::string_view locale) {
  size_t end = locale.find_first_of(".@");
  std::string_view name = locale.substr(0, end);
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty pieces are skipped, so "en__US" gives {"en", "us"}. After the last piece `start` is size
  // + 1, which ends the loop; an empty name gives no parts.
  while (start <= name.size()) {
    size_t sep = name.find_first_of("_-", start);
    if (sep == std::string_view::npos) sep = name.size();
    if (sep > start) parts.push_back(lower(name.substr(start, sep - start)));
    start = sep + 1;
  }
  return parts;
}

SystemLanguage chinese(const std::vector<std::string>& parts) {
  // Part 0 is the language itself. The first telling tag decides, so in "zh_Hant_CN" the script
  // wins over the region and gives ChineseTraditional; a bare "zh" stays Chinese.
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return SystemLanguage::ChineseTraditional;
    if (p == "hans" || p == "cn" || p == "sg" || p == "my") return SystemLanguage::ChineseSimplified;
  }
  return SystemLanguage::Chinese;
}

}  // namespace

const char* systemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::English: return "English";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Vietnamese: return "Vietnamese";
    // Leaves the switch for the shared return, which also serves values outside the enum.
    case SystemLanguage::Other: break;
  }
  return "Other";
}

SystemLanguage systemLanguageFromLocale(std::string_view locale) {
  std::vector<std::string> parts = subtags(locale);
  // A name such as ".UTF-8" has no parts, and parts[0] below needs one. "C" does have one, matches
  // no language and ends as Other.
  if (parts.empty()) return SystemLanguage::Other;
  const std::string& language = parts[0];
  if (language == "en") return SystemLanguage::English;
  if (language == "ko") return SystemLanguage::Korean;
  if (language == "vi") return SystemLanguage::Vietnamese;
  if (language == "zh") return chinese(parts);
  return SystemLanguage::Other;
}

SystemLanguage detectSystemLanguage(const std::function<const char*(const char*)>& env) {
  // The first variable that is not empty decides, even when its language is unknown here: LC_ALL=C
  // with LANG=ko_KR gives Other, not Korean.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = env ? env(name) : std::getenv(name);
    if (value && *value) return systemLanguageFromLocale(value);
  }
  return SystemLanguage::Other;
}

std::string decimalSeparatorFromLocale(std::string_view locale) {
  // Languages whose numbers are written with a decimal comma (ISO 639-1 codes).
  static const char* const kComma[] = {"af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et",
                                       "eu", "fi", "fo", "fr", "gl", "hr", "hu", "hy", "id", "is", "it", "ka",
                                       "kk", "ky", "lt", "lv", "mk", "mn", "nb", "nl", "nn", "no", "pl", "pt",
                                       "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "uz", "vi"};
  // Only the language counts, not the region: "pt_BR" and "pt_PT" both give a comma, while "en_US"
  // and "C" give a point.
  std::vector<std::string> parts = subtags(locale);
  if (parts.empty()) return ".";
  for (const char* language : kComma)
    if (parts[0] == language) return ",";
  return ".";
}

std::string detectDecimalSeparator(const std::function<const char*(const char*)>& env) {
  // LC_NUMERIC stands where language detection reads LC_MESSAGES, so the two can differ: with
  // LANG=en_US and LC_NUMERIC=de_DE, and no other variable set, the language is English and the
  // separator a comma.
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = env ? env(name) : std::getenv(name);
    if (value && *value) return decimalSeparatorFromLocale(value);
  }
  return ".";
}

}  // namespace engine
