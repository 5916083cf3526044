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

// How one stored value read: a number beyond its field's type (or not finite) is not a
// type error, and is reported as such.
enum class ReadResult { Ok, WrongType, OutOfRange };

ReadResult readValue(const engine::Json& j, int32_t& out);
ReadResult readValue(const engine::Json& j, float& out);
ReadResult readValue(const engine::Json& j, bool& out);
ReadResult readValue(const engine::Json& j, std::string& out);

template <class E>
requires std::is_enum_v<E> ReadResult readValue(const engine::Json& j, E& out) {
  return j.is_string() && enumFromName(j.get_ref<const std::string&>(), out) ? ReadResult::Ok
                                                                             : ReadResult::WrongType;
}

// The stored number as written, for problem lines ("1e+300", "4294967296").
std::string numberText(const engine::Json& j);
// "int32", "float", ...: the field type a number did not fit.
const char* typeName(int32_t);
const char* typeName(float);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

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
// the field's default and adds a line to problems (when given); so does a number out of
// range for its field. An array keeps its length: a bad entry holds its type's default.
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
    if constexpr (detail::IsVector<T>::value) {
      readArray(stored, *it, field);
    } else {
      readOne(stored, kWhole, *it, field);
    }
  }

 private:
  template <class T>
  void readArray(const std::string& stored, const engine::Json& j, std::vector<T>& field) {
    if (!j.is_array()) {
      report("field " + stored + " has a value of the wrong type");
      return;
    }
    std::vector<T> values(j.size());
    for (std::size_t i = 0; i < values.size(); ++i) readOne(stored, i, j[i], values[i]);
    field = std::move(values);
  }

  static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

  // Reads one value (entry `index` of an array, or the whole field); on failure reports it
  // and leaves `out` alone.
  template <class T>
  void readOne(const std::string& stored, std::size_t index, const engine::Json& j, T& out) {
    T value{};
    detail::ReadResult result = detail::readValue(j, value);
    if (result == detail::ReadResult::Ok) {
      out = std::move(value);
      return;
    }
    // Only a failure pays for the label.
    std::ostringstream text;
    text << "field " << stored;
    if (index != kWhole) text << '[' << index << ']';
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
      if (result == detail::ReadResult::OutOfRange) {
        text << ": " << detail::numberText(j) << " is out of range for " << detail::typeName(T{})
             << "; loads as " << out;
        return report(text.str());
      }
    }
    text << " has a value of the wrong type";
    report(text.str());
  }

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
