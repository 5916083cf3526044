#include "core/tables/RowFields.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace SOTable {

std::string storedName(std::string_view property) {
  std::string stored = "_";
  stored += property;
  if (stored.size() > 1) stored[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(stored[1])));
  return stored;
}

namespace detail {

// A number beyond int32 is out of range however it is written (1e10, 3000000000); any
// other number with a fraction or an exponent is not an integer.
ReadResult readValue(const engine::Json& j, int32_t& out) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(kMax)) return ReadResult::OutOfRange;
    out = static_cast<int32_t>(v);
    return ReadResult::Ok;
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < kMin || v > kMax) return ReadResult::OutOfRange;
    out = static_cast<int32_t>(v);
    return ReadResult::Ok;
  }
  if (j.is_number_float()) {
    double v = j.get<double>();
    bool inRange = std::isfinite(v) && v >= static_cast<double>(kMin) && v <= static_cast<double>(kMax);
    return inRange ? ReadResult::WrongType : ReadResult::OutOfRange;
  }
  return ReadResult::WrongType;
}

// A double that would round to an infinity is out of range: from halfway between the largest
// float and the next power of two up (the conversion itself is undefined there). A value too
// small for float rounds to 0 or a subnormal, which is only rounding.
ReadResult readValue(const engine::Json& j, float& out) {
  constexpr double kFloatOverflow = 0x1.ffffffp127;
  if (!j.is_number()) return ReadResult::WrongType;
  double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) >= kFloatOverflow) return ReadResult::OutOfRange;
  out = static_cast<float>(v);
  return ReadResult::Ok;
}

ReadResult readValue(const engine::Json& j, bool& out) {
  if (!j.is_boolean()) return ReadResult::WrongType;
  out = j.get<bool>();
  return ReadResult::Ok;
}

ReadResult readValue(const engine::Json& j, std::string& out) {
  if (!j.is_string()) return ReadResult::WrongType;
  out = j.get<std::string>();
  return ReadResult::Ok;
}

std::string numberText(const engine::Json& j) {
  if (!j.is_number_float()) return j.dump();
  // dump() writes a non-finite double as null.
  std::ostringstream text;
  text << j.get<double>();
  return text.str();
}

const char* typeName(int32_t) { return "int32"; }
const char* typeName(float) { return "float"; }

void printValue(std::ostream& out, int32_t v) { out << v; }
void printValue(std::ostream& out, float v) { out << v; }
void printValue(std::ostream& out, bool v) { out << (v ? "True" : "False"); }
void printValue(std::ostream& out, const std::string& v) { out << v; }

}  // namespace detail
}  // namespace SOTable
