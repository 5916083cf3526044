#pragma once
// Number parsing for script and wave files: the same result on every device.
//
//   std::optional<float> t = Common::ParseFloat(" 1,250.5 ");   // 1250.5
//   std::optional<int32_t> n = Common::ParseInt("12.0");         // nullopt: not an integer
//   if (!t) { log the token, skip the line }
//
// ParseFloat takes white space around the number, a leading sign, digits with "," as a
// digit-group separator (after the first digit, before the point), "." as the decimal
// point and an exponent. ParseInt takes white space, a leading sign and decimal digits.
// Anything else, a result that does not fit, or an infinite float, is nullopt.

#include <cstdint>
#include <optional>
#include <string_view>

class Common {
 public:
  static std::optional<float> ParseFloat(std::string_view token);
  static std::optional<int32_t> ParseInt(std::string_view token);
};
