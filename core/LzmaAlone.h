#pragma once
// The LZMA-alone container that map pieces, mesh models and packed sprites are stored in:
// 5 property bytes, the plain size as a little-endian int64, then the LZMA stream.
//
//   std::vector<uint8_t> packed = LzmaAlone::Compress(bytes);   // 5D 00 00 20 00, size, stream
//   LzmaAloneReader reader;                                     // one per reader, reused
//   std::optional<std::span<const uint8_t>> plain = reader.Read(packed, "map/map_01");
//   if (!plain) return;   // refused, and logged with the name
//
// Compress writes the true size and no end marker (lc 3, lp 0, pb 2, a 2 MiB dictionary,
// normal mode, 128 fast bytes, bt4). Read takes a stream with or without an end marker, and
// a size of all ones (unknown) when the stream ends with a marker. The plain bytes stay in
// the reader's buffer until its next Read. Main thread, or one reader per thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace LzmaAlone {

inline constexpr std::size_t kHeaderSize = 13;
// A size beyond this is taken for a broken file rather than decoded.
inline constexpr uint64_t kMaxPlainSize = 64u << 20;

std::vector<uint8_t> Compress(std::span<const uint8_t> plain);

}  // namespace LzmaAlone

class LzmaAloneReader {
 public:
  LzmaAloneReader();
  ~LzmaAloneReader();
  LzmaAloneReader(const LzmaAloneReader&) = delete;
  LzmaAloneReader& operator=(const LzmaAloneReader&) = delete;

  // The plain bytes of `container`, or nothing when it is truncated, corrupt or claims an
  // unreasonable size; `name` is the file the log line names.
  std::optional<std::span<const uint8_t>> Read(std::span<const uint8_t> container, std::string_view name);

 private:
  struct Decoder;
  std::unique_ptr<Decoder> decoder_;
  std::vector<uint8_t> out_;
};
