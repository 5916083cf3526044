/*
 * Turns floats into text, and text into floats and ints, for the XML and JSON walkers; a parse
 * counts only if nothing is left over after the number.
 */
#include "ui/ClipSerializer.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace clipio {

// Nine significant digits bring every float back bit for bit.
std::string floatText(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "INF" : "-INF";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", f);
  return buf;
}

bool parseFloat(const char* text, float& out) {
  std::string_view t(text);
  if (t == "NaN") return out = NAN, true;
  if (t == "INF" || t == "Infinity") return out = INFINITY, true;
  if (t == "-INF" || t == "-Infinity") return out = -INFINITY, true;
  if (t.empty()) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it, so a stale value would look like a
  // failure.
  errno = 0;
  float v = std::strtof(text, &end);
  if (end == text || *end != '\0' || errno == ERANGE) return false;
  out = v;
  return true;
}

bool parseInt(const char* text, int& out) {
  if (!*text) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  // long long is wider than int, so 3000000000 parses here but is refused by the range test, and
  // out keeps its old value.
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace clipio
