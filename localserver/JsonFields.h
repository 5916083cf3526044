/*
 * Converts a message to and from JSON by handing a visitor to its own fields method, so the order
 * of fields is stated once, in the message. JsonWriter appends a value per field, and JsonReader
 * takes values by position from the array it was given. Both pick the conversion at compile time
 * from the field's type and start a fresh visitor for a nested record.
 */
#pragma once
// A message's fields to and from JSON, in wire order: a record is an array of its fields,
// a list an array of its items. Short arrays leave the remaining fields at their defaults;
// a value of the wrong kind is skipped.
//
//   nlohmann::json j = FieldsToJson(message);
//   FieldsFromJson(j, message);

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "net/wire/Wire.h"

namespace localserver {

class JsonWriter {
 public:
  template <class... T>
  void operator()(T&... fields) {
    (put(fields), ...);
  }
  // Starts as an array, so a message without fields gives [] rather than null.
  nlohmann::json out = nlohmann::json::array();

 private:
  template <class T>
  static nlohmann::json of(T& field) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<std::underlying_type_t<T>>(field);
    } else if constexpr (ServerCore::IsWireScalar<T> || std::is_same_v<T, std::string>) {
      return field;
    } else if constexpr (ServerCore::IsList<T>::value) {
      nlohmann::json items = nlohmann::json::array();
      for (auto& item : field) items.push_back(of(item));
      return items;
    } else {
      JsonWriter inner;
      field.fields(inner);
      return inner.out;
    }
  }
  template <class T>
  void put(T& field) {
    out.push_back(of(field));
  }
};

class JsonReader {
 public:
  explicit JsonReader(const nlohmann::json& in) : in_(in) {}
  template <class... T>
  void operator()(T&... fields) {
    (take(fields), ...);
  }

 private:
  template <class T>
  static void from(const nlohmann::json& value, T& field) {
    if constexpr (std::is_enum_v<T>) {
      if (value.is_number_integer()) field = static_cast<T>(value.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_same_v<T, bool>) {
      // A number is not taken for a bool: 1 leaves the field as it was.
      if (value.is_boolean()) field = value.get<bool>();
    } else if constexpr (ServerCore::IsWireScalar<T>) {
      if (value.is_number()) field = value.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (value.is_string()) field = value.get<std::string>();
    } else if constexpr (ServerCore::IsList<T>::value) {
      if (!value.is_array()) return;
      field.clear();
      for (const auto& item : value) {
        // The item is added before its value is read, so one of the wrong kind keeps its place:
        // [1, "x", 3] read into a list of integers gives 1, 0, 3.
        field.emplace_back();
        from(item, field.back());
      }
    } else {
      if (!value.is_array()) return;
      JsonReader inner(value);
      field.fields(inner);
    }
  }
  template <class T>
  void take(T& field) {
    if (in_.is_array() && index_ < in_.size()) from(in_[index_], field);
    // Advances even when the value was skipped or missing, which keeps later fields matched to
    // their own positions.
    ++index_;
  }
  // Held by reference, so the JSON must outlive the reader.
  const nlohmann::json& in_;
  size_t index_ = 0;
};

template <class M>
nlohmann::json FieldsToJson(const M& message) {
  JsonWriter writer;
  // The visitors take fields by non-const reference; the writer only copies from them, so the
  // message stays unchanged.
  const_cast<M&>(message).fields(writer);
  return writer.out;
}

template <class M>
void FieldsFromJson(const nlohmann::json& in, M& message) {
  JsonReader reader(in);
  message.fields(reader);
}

}  // namespace localserver
