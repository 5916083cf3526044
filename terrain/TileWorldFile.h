#pragma once
// The tile world's file, little-endian: a format byte (1), X, Y and Z as int32, the corner
// block of (X+2)*(Z+2) bytes, then 16*X*Z object slots as int32. Cell words are not stored.
//
//   std::string why;
//   std::optional<TileWorldFile> f = ReadTileWorldFile(bytes, why);   // nullopt: why says
//   std::vector<uint8_t> out = WriteTileWorldFile(*f);                 // byte for byte again
//
// Sizes below 1 or above World's side limit, and a file shorter than its blocks, are refused.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TileWorldFile {
  uint8_t format = 1;  // read and ignored; written as 1
  int32_t X = 0, Y = 0, Z = 0;
  std::vector<uint8_t> corners;  // (X+2)*(Z+2)
  std::vector<int32_t> objects;  // 16*X*Z
};

std::optional<TileWorldFile> ReadTileWorldFile(std::span<const uint8_t> bytes, std::string& why);
std::vector<uint8_t> WriteTileWorldFile(const TileWorldFile& file);
