#pragma once
// The field encodings of the game protocol, driven by one field list per record.
//
//   struct S_Patrol : Packet<S_Patrol, Protocols::S_Patrol> {
//     int32_t type = 0;
//     std::vector<Reward> rewards;
//     template <class V> void fields(V& v) { v(type, rewards); }   // wire order
//   };
//
// WireReader and WireWriter both walk that list, so a record's read and write cannot drift
// apart. Encodings (little-endian): bool 1 byte (any non-zero byte reads as true), int16,
// int32, int64, float32, string = uint16 byte count + UTF-8 bytes, list = uint16 item count +
// the items back to back, nested record = its fields inline. Enums go on the wire as their
// underlying integer.
//
// Reading never goes past the body: every field, count and length is checked against the
// bytes left (a list's count against the smallest size its items can have) before anything
// is allocated; the first shortfall stops the read and ok() turns false.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace ServerCore {

template <class T>
struct IsList : std::false_type {};
template <class R>
struct IsList<std::vector<R>> : std::true_type {};

template <class T>
constexpr bool IsWireScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, int64_t> || std::is_same_v<T, float> || std::is_enum_v<T>;

template <class T>
size_t MinWireSize();

// Adds up the smallest encoded size of a record: strings and lists count as empty.
class WireSizeCounter {
 public:
  template <class... T>
  void operator()(const T&... fields) {
    (count(fields), ...);
  }
  size_t size = 0;

 private:
  template <class T>
  void count(const T& field) {
    if constexpr (IsWireScalar<T>) {
      size += std::is_same_v<T, bool> ? 1 : sizeof(T);
    } else if constexpr (std::is_same_v<T, std::string> || IsList<T>::value) {
      size += 2;
    } else {
      const_cast<T&>(field).fields(*this);
    }
  }
};

// The smallest number of bytes a record of type T takes on the wire.
template <class T>
size_t MinWireSize() {
  static const size_t size = [] {
    WireSizeCounter counter;
    T record{};
    record.fields(counter);
    return counter.size;
  }();
  return size;
}

class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> body) : body_(body) {}

  template <class... T>
  void operator()(T&... fields) {
    (read(fields), ...);
  }

  bool ok() const { return ok_; }
  // Where the read stopped (the first byte it could not take, when !ok()).
  size_t cursor() const { return cursor_; }
  size_t size() const { return body_.size(); }

 private:
  bool take(size_t n) {
    if (!ok_ || n > body_.size() - cursor_) {
      ok_ = false;
      return false;
    }
    return true;
  }

  template <class T>
  void readInteger(T& value) {
    if (!take(sizeof(T))) return;
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= U(body_[cursor_ + i]) << (8 * i);
    value = static_cast<T>(bits);
    cursor_ += sizeof(T);
  }

  bool readCount(size_t& count) {
    uint16_t n = 0;
    readInteger(n);
    count = n;
    return ok_;
  }

  template <class T>
  void read(T& field) {
    if (!ok_) return;
    if constexpr (std::is_same_v<T, bool>) {
      if (!take(1)) return;
      field = body_[cursor_++] != 0;
    } else if constexpr (std::is_enum_v<T>) {
      std::underlying_type_t<T> raw{};
      readInteger(raw);
      if (ok_) field = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, float>) {
      uint32_t bits = 0;
      readInteger(bits);
      if (ok_) std::memcpy(&field, &bits, sizeof field);
    } else if constexpr (std::is_integral_v<T>) {
      readInteger(field);
    } else if constexpr (std::is_same_v<T, std::string>) {
      size_t n = 0;
      if (!readCount(n) || !take(n)) return;
      field.assign(reinterpret_cast<const char*>(body_.data() + cursor_), n);
      cursor_ += n;
    } else if constexpr (IsList<T>::value) {
      using R = typename T::value_type;
      field.clear();
      size_t n = 0;
      if (!readCount(n)) return;
      size_t least = MinWireSize<R>();
      if (least > 0 && n > (body_.size() - cursor_) / least) {
        ok_ = false;
        return;
      }
      field.reserve(n);
      for (size_t i = 0; i < n && ok_; ++i) {
        field.emplace_back();
        field.back().fields(*this);
      }
    } else {
      field.fields(*this);
    }
  }

  std::span<const uint8_t> body_;
  size_t cursor_ = 0;
  bool ok_ = true;
};

// Writes fields into a window of bytes; a field that would not fit (or a string or list too
// long for its 16-bit count) stops the write and ok() turns false.
class WireWriter {
 public:
  WireWriter(uint8_t* window, size_t capacity, size_t cursor = 0)
      : window_(window), capacity_(capacity), cursor_(cursor) {}

  template <class... T>
  void operator()(const T&... fields) {
    (write(fields), ...);
  }

  bool ok() const { return ok_; }
  size_t cursor() const { return cursor_; }

  bool room(size_t n) {
    if (!ok_ || n > capacity_ - cursor_) ok_ = false;
    return ok_;
  }

  template <class T>
  void writeInteger(T value) {
    if (!room(sizeof(T))) return;
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) window_[cursor_ + i] = uint8_t(bits >> (8 * i));
    cursor_ += sizeof(T);
  }

  void writeAt(size_t offset, uint16_t value) {
    window_[offset] = uint8_t(value);
    window_[offset + 1] = uint8_t(value >> 8);
  }

 private:
  bool writeCount(size_t n) {
    if (n > 0xFFFF) ok_ = false;
    writeInteger(static_cast<uint16_t>(n));
    return ok_;
  }

  template <class T>
  void write(const T& field) {
    if (!ok_) return;
    if constexpr (std::is_same_v<T, bool>) {
      if (!room(1)) return;
      window_[cursor_++] = field ? 1 : 0;
    } else if constexpr (std::is_enum_v<T>) {
      writeInteger(static_cast<std::underlying_type_t<T>>(field));
    } else if constexpr (std::is_same_v<T, float>) {
      uint32_t bits = 0;
      std::memcpy(&bits, &field, sizeof bits);
      writeInteger(bits);
    } else if constexpr (std::is_integral_v<T>) {
      writeInteger(field);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!writeCount(field.size()) || !room(field.size())) return;
      std::memcpy(window_ + cursor_, field.data(), field.size());
      cursor_ += field.size();
    } else if constexpr (IsList<T>::value) {
      if (!writeCount(field.size())) return;
      for (const auto& item : field) {
        if (!ok_) return;
        // The field list only reads the values when it is handed a writer.
        const_cast<typename T::value_type&>(item).fields(*this);
      }
    } else {
      const_cast<T&>(field).fields(*this);
    }
  }

  uint8_t* window_;
  size_t capacity_;
  size_t cursor_;
  bool ok_ = true;
};

}  // namespace ServerCore
