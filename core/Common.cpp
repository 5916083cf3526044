#include "core/Common.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Tab, line feed, vertical tab, form feed, carriage return and space: so a CR left by a
// CR LF line end does not spoil the number before it.
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first non-zero digit of a cleaned number (sign, digits, point,
// exponent); the exponent saturates, so any length of digits is safe. Only its sign is used.
int64_t leadingPower(std::string_view clean) {
  int64_t before = 0;  // significant digits before the point
  int64_t zeros = 0;   // zeros after the point before the first significant digit
  bool point = false, significant = false;
  size_t i = clean.empty() || clean[0] != '-' ? 0 : 1;
  for (; i < clean.size() && clean[i] != 'e'; ++i) {
    if (clean[i] == '.') {
      point = true;
    } else if (clean[i] != '0' || significant) {
      significant = true;
      if (!point && before < 1000000) ++before;
      if (point) break;
    } else if (point && zeros < 1000000) {
      ++zeros;
    }
  }
  while (i < clean.size() && clean[i] != 'e') ++i;
  int64_t exponent = 0;
  bool negative = false;
  for (++i; i < clean.size(); ++i) {
    if (clean[i] == '-') negative = true;
    if (isDigit(clean[i]) && exponent < 1000000000) exponent = exponent * 10 + (clean[i] - '0');
  }
  int64_t power = before > 0 ? before - 1 : -(zeros + 1);
  return power + (negative ? -exponent : exponent);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && isWhite(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<float> Common::ParseFloat(std::string_view token) {
  std::string_view s = trim(token);
  std::string clean;  // sign, digits, point and exponent only: what from_chars reads
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean += '-';
    ++i;
  }
  bool digits = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      clean += s[i];
      digits = true;
    } else if (s[i] == ',' && digits) {
      // group separator: dropped
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    clean += '.';
    for (++i; i < s.size() && isDigit(s[i]); ++i) {
      clean += s[i];
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t e = i + 1;
    std::string exponent = "e";
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) exponent += s[e++];
    size_t first = e;
    while (e < s.size() && isDigit(s[e])) exponent += s[e++];
    if (e == first) return std::nullopt;  // "1e" or "1e+" is no number
    clean += exponent;
    i = e;
  }
  if (i != s.size()) return std::nullopt;

  float value = 0.0f;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (end != clean.data() + clean.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too small is a zero of the right sign; too large does not fit a float.
    if (leadingPower(clean) < 0) return clean[0] == '-' ? -0.0f : 0.0f;
    return std::nullopt;
  }
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> Common::ParseInt(std::string_view token) {
  std::string_view s = trim(token);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : s) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}
