#pragma once
// How a row's fields are read from JSON and printed, from one field list per row.
//
// Every row class lists its fields once, in stored order:
//   template <class Self, class Visit> static void fields(Self& row, Visit&& visit) {
//     visit("id", row.id);
//     visit("hudPos", row.hudPos);   // stored as "_HudPos"
//   }
// Then readRow(json, row, problems) fills it and rowToString(row) prints it.
//
// A stored field is "_" plus the property name with its first letter upper-cased.
// Enumerations are stored by name; each enum has an enumNames(E) overload found by ADL.

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"

namespace SOTable {

template <class E>
struct EnumName {
  const char* name;
  E value;
};

// "_" + property with its first letter upper-cased: hudPos -> _HudPos.
std::string storedName(std::string_view property);

template <class E>
const char* enumToName(E value) {
  for (const EnumName<E>& entry : enumNames(value))
    if (entry.value == value) return entry.name;
  return "?";
}

template <class E>
bool enumFromName(std::string_view name, E& out) {
  for (const EnumName<E>& entry : enumNames(E{})) {
    if (name == entry.name) {
      out = entry.value;
      return true;
    }
  }
  return false;
}

namespace detail {

bool readValue(const engine::Json& j, int32_t& out);
bool readValue(const engine::Json& j, float& out);
bool readValue(const engine::Json& j, bool& out);
bool readValue(const engine::Json& j, std::string& out);

template <class E>
requires std::is_enum_v<E>
bool readValue(const engine::Json& j, E& out) {
  return j.is_string() && enumFromName(j.get_ref<const std::string&>(), out);
}

template <class T>
bool readValue(const engine::Json& j, std::vector<T>& out) {
  if (!j.is_array()) return false;
  out.clear();
  out.reserve(j.size());
  for (const engine::Json& element : j) {
    T value{};
    if (!readValue(element, value)) return false;
    out.push_back(std::move(value));
  }
  return true;
}

void printValue(std::ostream& out, int32_t v);
void printValue(std::ostream& out, float v);
void printValue(std::ostream& out, bool v);
void printValue(std::ostream& out, const std::string& v);

template <class E>
requires std::is_enum_v<E>
void printValue(std::ostream& out, E v) { out << enumToName(v); }

template <class T>
void printValue(std::ostream& out, const std::vector<T>& values);

}  // namespace detail

// "[" + elements joined by ", " + "]".
template <class T>
std::string array2string(const std::vector<T>& values) {
  std::ostringstream out;
  out << '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out << ", ";
    detail::printValue(out, values[i]);
  }
  out << ']';
  return out.str();
}

template <class T>
void detail::printValue(std::ostream& out, const std::vector<T>& values) {
  out << array2string(values);
}

// Reads the fields of one stored row. A missing field or a value of the wrong type keeps
// the field's default and adds a line to problems (when given).
class RowReader {
 public:
  RowReader(const engine::Json& row, std::vector<std::string>* problems) : row_(row), problems_(problems) {}

  template <class T>
  void operator()(std::string_view property, T& field) {
    std::string stored = storedName(property);
    auto it = row_.find(stored);
    if (it == row_.end()) {
      report("missing field " + stored);
      return;
    }
    T value{};
    if (!detail::readValue(*it, value)) {
      report("field " + stored + " has a value of the wrong type");
      return;
    }
    field = std::move(value);
  }

 private:
  void report(std::string text) {
    if (problems_) problems_->push_back(std::move(text));
  }
  const engine::Json& row_;
  std::vector<std::string>* problems_;
};

template <class Row>
bool readRow(const engine::Json& json, Row& row, std::vector<std::string>* problems) {
  if (!json.is_object()) {
    if (problems) problems->push_back("row is not an object");
    return false;
  }
  Row::fields(row, RowReader(json, problems));
  return true;
}

// "[Row]{name:value, ...}" in field order.
template <class Row>
std::string rowToString(const Row& row) {
  std::ostringstream out;
  out << '[' << Row::kName << "]{";
  bool first = true;
  Row::fields(row, [&](std::string_view property, const auto& value) {
    if (!first) out << ", ";
    first = false;
    out << property << ':';
    detail::printValue(out, value);
  });
  out << '}';
  return out.str();
}

}  // namespace SOTable
