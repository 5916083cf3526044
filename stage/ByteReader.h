#pragma once
// Little-endian fields read from decoded content bytes. Every read checks the bytes left; the
// first short read marks the reader failed, and later reads give zeros, so a parser reads its
// fields in order and checks ok() where a count is about to be trusted.
//
//   ByteReader r(plain);
//   float left = r.f32();
//   uint16_t n = r.u16();
//   if (!r.ok() || !r.fits(n, 20)) return refuse("vertex count beyond the file");

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  std::size_t left() const { return bytes_.size() - pos_; }
  bool atEnd() const { return pos_ == bytes_.size(); }
  // Whether `count` records of `each` bytes remain, without overflow.
  bool fits(uint64_t count, std::size_t each) const { return ok_ && (each == 0 || count <= left() / each); }

  uint8_t u8() { return take<uint8_t>(); }
  uint16_t u16() { return take<uint16_t>(); }
  int16_t i16() { return take<int16_t>(); }
  int32_t i32() { return take<int32_t>(); }
  float f32() { return take<float>(); }
  void skip(std::size_t n) {
    if (!ok_ || n > left()) return fail();
    pos_ += n;
  }
  // A one-byte length, then that many bytes.
  std::string str8() {
    uint8_t n = u8();
    if (!ok_ || n > left()) return fail(), std::string();
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  template <class T>
  T take() {
    T v{};
    if (!ok_ || sizeof(T) > left()) return fail(), v;
    // The content is little-endian, as is every machine the game runs on.
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  void fail() { ok_ = false; }

  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The writing side, for files the authoring tools save.
class ByteWriter {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { put(v); }
  void u16(uint16_t v) { put(v); }
  void i16(int16_t v) { put(v); }
  void i32(int32_t v) { put(v); }
  void f32(float v) { put(v); }
  void str8(const std::string& s) {
    u8(static_cast<uint8_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.begin() + std::min<std::size_t>(s.size(), 255));
  }

 private:
  template <class T>
  void put(T v) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    bytes.insert(bytes.end(), b, b + sizeof(T));
  }
};
