#pragma once
// The sprite-frame clip file, read and written apart from the sprites it names, so refusals
// are tested and fuzzed without a renderer.
//
//   std::string why;
//   std::optional<SequenceClipFile> f = ReadSequenceClipFile(bytes, &why);
//   if (!f) log::error("clip file ", name, " refused: ", why);
//   std::vector<uint8_t> again = WriteSequenceClipFile(*f);
//
// Layout, little-endian: version byte (1 to 3; below 2 reads as 1, above 3 as 3); version 3: a
// sheet count and that many names; then a direction count (0 or less: no blocks), and per
// block a direction byte, a clip count byte, and per clip its name, a frame count (0 or less:
// empty) and per frame a placement count and per placement layer, sprite name, x, y (all
// 32-bit) and, from version 2, a flip byte. Names are a 32-bit byte count and the bytes.
// Every count is checked against the bytes left before anything is allocated.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ClipFilePlacement {
  int32_t layer = 0;
  std::string sprite;
  int32_t x = 0;
  int32_t y = 0;  // pixels, down positive
  bool flip = false;
  bool operator==(const ClipFilePlacement&) const = default;
};

using ClipFileFrame = std::vector<ClipFilePlacement>;

struct ClipFileClip {
  std::string name;
  std::vector<ClipFileFrame> frames;
  bool operator==(const ClipFileClip&) const = default;
};

struct ClipFileBlock {
  uint8_t direction = 0;  // a Direction value
  std::vector<ClipFileClip> clips;
  bool operator==(const ClipFileBlock&) const = default;
};

struct SequenceClipFile {
  uint8_t version = 3;  // as read: 1, 2 or 3
  std::vector<std::string> sheets;  // version 3 only
  std::vector<ClipFileBlock> blocks;
  bool operator==(const SequenceClipFile&) const = default;
};

// Nothing for a file that is cut short or whose counts exceed the bytes left; `why` says where.
std::optional<SequenceClipFile> ReadSequenceClipFile(std::span<const uint8_t> bytes, std::string* why = nullptr);
// Writes the file in its version (1 drops the flips, 1 and 2 the sheet list).
std::vector<uint8_t> WriteSequenceClipFile(const SequenceClipFile& file);
