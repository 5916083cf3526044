#include "core/tables/RowFields.h"

#include <cctype>
#include <limits>

namespace SOTable {

std::string storedName(std::string_view property) {
  std::string stored = "_";
  stored += property;
  if (stored.size() > 1) stored[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(stored[1])));
  return stored;
}

namespace detail {

bool readValue(const engine::Json& j, int32_t& out) {
  if (j.is_number_unsigned()) {
    uint64_t v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (!j.is_number_integer()) return false;
  int64_t v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool readValue(const engine::Json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return true;
}

bool readValue(const engine::Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool readValue(const engine::Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

void printValue(std::ostream& out, int32_t v) { out << v; }
void printValue(std::ostream& out, float v) { out << v; }
void printValue(std::ostream& out, bool v) { out << (v ? "True" : "False"); }
void printValue(std::ostream& out, const std::string& v) { out << v; }

}  // namespace detail
}  // namespace SOTable
