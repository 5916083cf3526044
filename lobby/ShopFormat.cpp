/*
 * Turns the shop's ids, numbers and table rows into the values, texts and colours to show. The
 * functions keep no state between calls and can be used in any order. Unusable input gives a
 * neutral result such as 0 or an empty string instead of an error.
 */
#include "lobby/ShopFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/GameEnums.h"

int32_t getPidFromStage(const std::string& pid) {
  std::stringstream parts(pid);
  std::string part;
  bool seen = false;
  while (std::getline(parts, part, '_')) {
    // Only a part that is exactly "stagepack" counts, and numbers before it are ignored:
    // "5_stagepack_x_12" passes over 5 and x and gives 12.
    if (part == "stagepack") {
      seen = true;
      continue;
    }
    if (!seen || part.empty()) continue;
    int32_t stage = 0;
    const char* end = part.data() + part.size();
    // from_chars does not accept a leading plus, so it is stepped over by hand. The test of `at`
    // against `end` refuses parts such as "3a", and a number too large for int32_t fails through
    // `error`; the search then goes on with the next part.
    auto [at, error] = std::from_chars(part.data() + (part[0] == '+' ? 1 : 0), end, stage);
    if (error == std::errc() && at == end) return stage;
  }
  return 0;
}

std::string FixedText(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  // Halves away from zero, as the game's number format rounds.
  const double scale = std::pow(10.0, decimals);
  // Rounding happens before printing because printf usually takes exact ties to the even digit:
  // 12.5 with 0 decimals would print as "12", while here it becomes "13".
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  return text;
}

std::string PlainNumber(float value) {
  char text[32];
  // The float overload matters: 0.1f gives "0.1", whereas widened to double it would show the
  // float's error digits.
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

engine::Color SaleGradient(float t) {
  struct Key {
    float at;
    engine::Color color;
  };
  static constexpr std::array<Key, 3> keys = {{{0.2f, {1.0f, 0.92156863f, 0.015686275f, 1}},
                                               {0.5f, {1.0f, 0.5f, 0.0f, 1}},
                                               {0.8f, {0.5f, 0.0f, 0.5f, 1}}}};
  // Only NaN differs from itself. std::clamp would let it through, so it is turned into 0 first.
  if (!(t == t)) t = 0;
  t = std::clamp(t, 0.0f, 1.0f);
  engine::Color c = keys.front().color;
  if (t >= keys.back().at) {
    c = keys.back().color;
  } else {
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      if (t >= keys[i].at && t <= keys[i + 1].at) {
        // At t = 0.3 the first pair applies and f = 0.1 / 0.3, a third of the way, so green falls
        // from 0.92 to about 0.78. Below 0.2 the first colour holds.
        const float f = (t - keys[i].at) / (keys[i + 1].at - keys[i].at);
        c = engine::Color::Lerp(keys[i].color, keys[i + 1].color, f);
        break;
      }
    }
  }
  c.a = 1.0f - t;  // alpha keys 1 at 0 and 0 at 1
  return c;
}

std::string ColorHex(engine::Color color) {
  const engine::Color32 c = color.toColor32();
  // Eight hex digits and the closing zero.
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return text;
}

const char* ItemGradeName(int32_t grade) {
  // The grade is the index, so the names must stay in grade order. Raising kItemGradeCount without
  // adding a name would leave a null pointer at the end.
  static constexpr std::array<const char*, kItemGradeCount> names = {
      "Common", "Uncommon", "Rare", "Epic", "Epic1", "Epic2", "Legend", "Legend1", "Legend2", "Legend3",
      "Mythic", "Mythic1"};
  if (!ItemGradeFrom(grade)) return "";
  return names[static_cast<size_t>(grade)];
}

std::string PartIconName(SOTable::ItemInfo::eParts part) {
  for (const auto& entry : SOTable::enumNames(part)) {
    if (entry.value != part) continue;
    std::string name = "icon_";
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (const char ch : std::string_view(entry.name)) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
  }
  return "";
}

int32_t RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
  // gives 4. The clamp comes first because converting an out-of-range double to int32_t is
  // undefined.
  return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

namespace {

int32_t integerPart(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

}  // namespace

OptionNumbersResult OptionNumbers(const SOTable::ItemInfo& row, size_t i) {
  OptionNumbersResult out;
  const std::array<const std::vector<float>*, 3> arrays = {&row.optionvalue, &row.optionvalue1, &row.optionvalue2};
  std::array<double, 3> v{};
  for (size_t k = 0; k < 3; ++k) {
    if (i < arrays[k]->size())
      v[k] = (*arrays[k])[i];
    else
      out.missing = true;
    out.numbers[k] = RoundHalfEven(v[k] * 100.0);
  }
  if (v[0] >= 1) {
    out.numbers[0] = integerPart(v[0]);
    if (row.id == 6)
      out.numbers[0] = integerPart(v[0] * 5.0);
    else if (row.id == 1 && i >= 10)
      out.numbers[0] = integerPart(v[0] * 360.0);
  }
  if (v[1] >= 1) out.numbers[1] = integerPart(v[1]);
  if (v[2] >= 1) out.numbers[2] = integerPart(v[2]);
  // Runs last so that the ratio replaces whatever the first number was. It reads indices 6 and 3,
  // counted from 0, whatever i is: 10 over 4 gives 2. A short array or a zero divisor keeps the
  // earlier number and sets `missing`.
  if (i < row.optiondescript.size() && row.optiondescript[i] == 35) {
    if (row.optionvalue1.size() > 6 && row.optionvalue1[3] != 0)
      out.numbers[0] = integerPart(static_cast<double>(row.optionvalue1[6]) / row.optionvalue1[3]);
    else
      out.missing = true;
  }
  return out;
}
