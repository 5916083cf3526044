/*
 * Turns keys into texts of the chosen language and numbers into short strings. localize first maps
 * a text back to its key through the cache, then upper-cases it for English or reads the table,
 * and records what it produced, so its result depends on earlier calls until the cache is cleared.
 * ToUpper and hasVietnam walk UTF-8 with one decoder and step past bytes it rejects. The number
 * path needs no object: it prints with a point and swaps in the separator last.
 */
#include "core/ExtensionMethod.h"

#include <locale.h>
#include <wctype.h>

#include <charconv>
#include <cmath>
#include <optional>

#include "core/tables/i18n.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/SystemLanguage.h"

namespace {

// One code point from UTF-8 at `i`; nullopt (and `i` unchanged) on a malformed sequence.
std::optional<char32_t> decode(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length; a stray continuation byte gives 0 and is rejected.
  int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || i + length > s.size()) return std::nullopt;
  // The mask keeps the lead byte's payload bits. E1 BA A0 has length 3: 1, then 0x7A, then 0x1EA0.
  char32_t cp = length == 1 ? c : c & (0x7f >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xc0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3f);
  }
  i += length;
  return cp;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// The C library's Unicode tables, without touching the process locale.
locale_t unicodeLocale() {
  // Created once and kept for the life of the process, so a missing locale is logged a single
  // time.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) engine::log::warning("text: no C.UTF-8 locale; only ASCII letters are upper-cased");
    return l;
  }();
  return loc;
}

// One code point in, one out, so a letter whose capital needs two characters cannot expand here.
char32_t upper(char32_t cp, locale_t loc) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  if (!loc) return cp;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc));
}

// Written with a point whatever the process locale says, then given the separator asked for.
std::string withSeparator(std::string text, std::string_view separator) {
  // Integers have no point and pass unchanged. The separator may be longer than one byte.
  size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, separator);
  return text;
}

std::string printed(double value, int decimals) {
  char text[400];  // room for any double in fixed notation
  auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

// The plain general form: the shortest exact digits, integers without decimals; from 1E+15
// on, and from 1E-05 down, in E notation.
std::string general(double num) {
  char text[64];
  double size = std::fabs(num);
  // Zero is named apart because it fails the lower bound and would otherwise print in E notation.
  bool plain = size == 0.0 || (size >= 1e-4 && size < 1e15);
  auto end = std::to_chars(text, text + sizeof text, num,
                           plain ? std::chars_format::fixed : std::chars_format::scientific)
                 .ptr;
  std::string out(text, end);
  for (char& c : out) c = c == 'e' ? 'E' : c;
  return out;
}

}  // namespace

ExtensionMethod::ExtensionMethod(engine::Engine& engine, const Settings& localSettings, SOTable::i18n& table)
    : engine_(engine), engineLife_(engine.scene.lifetime()), settings_(localSettings), table_(table) {
  // The newest object for an engine takes the place of an earlier one.
  engine_.services.set<ExtensionMethod>(this);
}

ExtensionMethod::~ExtensionMethod() {
  // Another made later for the same engine stays in place.
  if (engineLife_.alive() && engine_.services.get<ExtensionMethod>() == this)
    engine_.services.set<ExtensionMethod>(nullptr);
}

ExtensionMethod* ExtensionMethod::of(const engine::Scene& scene) {
  return scene.services().get<ExtensionMethod>();
}

std::string ExtensionMethod::Localize(const engine::Scene& scene, std::string_view str) {
  ExtensionMethod* texts = of(scene);
  return texts ? texts->localize(str) : std::string(str);
}

std::string ExtensionMethod::Localize(const engine::Component& from, std::string_view str) {
  // A component without a game object has no scene to ask, so this is checked before scene().
  return from.gameObject() ? Localize(from.scene(), str) : std::string(str);
}

std::string ExtensionMethod::localize(std::string_view str) {
  if (str.empty()) return {};
  std::string key(str);
  // "Stage" shown in English as "STAGE" is found here as "Stage" after a switch. Cached values are
  // keys themselves, so one look-up is enough.
  if (auto it = _localizeDic.find(key); it != _localizeDic.end()) key = it->second;

  if (settings_.Language == ELanguage::EN) {
    std::string shown = ToUpper(key);
    // Recorded so that a switch away from English finds the key of a label on screen.
    _localizeDic.try_emplace(shown, key);
    return shown;
  }
  // One trailing line feed is dropped for the table look-up and does not return in the text; the
  // English branch above keeps it.
  if (!key.empty() && key.back() == '\n') key.pop_back();
  const SOTable::LanguageInfo* row = table_.GetLanguageInfo(key);
  if (!row) {
    engine::log::error("Not Found Language Info:", key);
    // Not recorded in the cache, so each later call for this key logs again.
    return key;
  }
  const std::string* text = row->column(static_cast<int>(settings_.Language));
  if (!text) return key;  // not a language with texts; Settings never hands one out
  _localizeDic.try_emplace(*text, key);
  return *text;
}

// Whole numbers beyond 2^53 are rounded to the nearest double here.
std::string ExtensionMethod::Format(int64_t num) { return FormatInternal(static_cast<double>(num)); }
std::string ExtensionMethod::Format(int32_t num) { return FormatInternal(static_cast<double>(num)); }

std::string ExtensionMethod::FormatInternal(double num) {
  return FormatInternal(num, engine::detectDecimalSeparator());
}

std::string ExtensionMethod::FormatInternal(double num, std::string_view decimalSeparator) {
  struct Band {
    double from;
    double divisor;
    int decimals;
    const char* suffix;
  };
  // Largest first: each band starts where the one below it ends.
  static constexpr Band bands[] = {
      {1e15, 1e12, 0, "T"}, {1e13, 1e12, 1, "T"}, {1e12, 1e9, 0, "B"}, {1e10, 1e9, 1, "B"},
      {1e9, 1e6, 0, "M"},   {1e7, 1e6, 1, "M"},   {1e6, 1e3, 0, "K"},  {1e4, 1e3, 1, "K"},
  };
  // The first match wins, so the order matters. 2500000 misses 1e7, meets 1e6 and prints 2500 as
  // "2500K"; 12345 becomes 12.345 and prints "12.3K". Rounding comes after the choice of band, so
  // 999999 prints "1000.0K".
  for (const Band& band : bands) {
    if (num >= band.from)
      return withSeparator(printed(num / band.divisor, band.decimals), decimalSeparator) + band.suffix;
  }
  // Reached below 10000 and by every negative number, which is never abbreviated: -20000 stays
  // "-20000".
  return withSeparator(general(num), decimalSeparator);
}

bool ExtensionMethod::hasVietnam(std::string_view str) {
  for (size_t i = 0; i < str.size();) {
    std::optional<char32_t> cp = decode(str, i);
    if (!cp) {
      // decode leaves the position alone on failure, so the step forward must be made here or the
      // loop would not end.
      ++i;
      continue;
    }
    if (*cp >= 0x1E00 && *cp <= 0x1EFF) return true;
  }
  return false;
}

std::string ExtensionMethod::ToUpper(std::string_view str) {
  locale_t loc = unicodeLocale();
  std::string out;
  out.reserve(str.size());
  for (size_t i = 0; i < str.size();) {
    std::optional<char32_t> cp = decode(str, i);
    if (!cp) {
      // A byte that does not decode is copied as it is, and decoding resumes at the next one.
      out += str[i++];
      continue;
    }
    encode(upper(*cp, loc), out);
  }
  return out;
}
