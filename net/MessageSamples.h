#pragma once
// Sample messages with every field in use, for tests, benchmarks and fuzz seeds.
//
//   S_MailList sample = SampleMessage<S_MailList>();
//
// Every integer gets its own small non-zero value, every bool true, every float 1.5, every
// enum its value 1, every string two bytes and every list one item, filled the same way
// down to the innermost record; so a read or write that skips a field shows.

#include <string>
#include <type_traits>

#include "net/wire/Wire.h"

class SamplePopulator {
 public:
  template <class... T>
  void operator()(T&... fields) {
    (fill(fields), ...);
  }

 private:
  template <class T>
  void fill(T& field) {
    if constexpr (std::is_same_v<T, bool>) {
      field = true;
    } else if constexpr (std::is_enum_v<T>) {
      field = static_cast<T>(1);
    } else if constexpr (std::is_same_v<T, float>) {
      field = 1.5f;
    } else if constexpr (std::is_integral_v<T>) {
      field = static_cast<T>(++next_);
    } else if constexpr (std::is_same_v<T, std::string>) {
      field = "ab";
    } else if constexpr (ServerCore::IsList<T>::value) {
      field.resize(1);
      field.front().fields(*this);
    } else {
      field.fields(*this);
    }
  }

  int next_ = 0;
};

template <class T>
T SampleMessage() {
  T message;
  SamplePopulator populate;
  message.fields(populate);
  return message;
}
