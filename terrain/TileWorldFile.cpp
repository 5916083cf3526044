/*
 * Converts a tile world between its bytes and a TileWorldFile. Reading checks the header length,
 * then the three sizes, then the total length they imply, and only then copies the blocks, so a
 * refusal gives a reason and no partial result. Both directions handle integers byte by byte,
 * which keeps the layout independent of the host's byte order.
 */
#include "terrain/TileWorldFile.h"

#include <cstring>

namespace {

constexpr int32_t kMaxSide = 4096;
constexpr int32_t kMaxLayers = 16;

int32_t readInt(std::span<const uint8_t> b, size_t at) {
  uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  return static_cast<int32_t>(v);
}

void writeInt(std::vector<uint8_t>& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::optional<TileWorldFile> ReadTileWorldFile(std::span<const uint8_t> bytes, std::string& why) {
  if (bytes.size() < 13) {
    why = "shorter than its 13-byte header";
    return std::nullopt;
  }
  TileWorldFile f;
  f.format = bytes[0];
  f.X = readInt(bytes, 1);
  f.Y = readInt(bytes, 5);
  f.Z = readInt(bytes, 9);
  if (f.X < 1 || f.Z < 1 || f.Y < 1 || f.X > kMaxSide || f.Z > kMaxSide || f.Y > kMaxLayers) {
    why = "its size " + std::to_string(f.X) + " x " + std::to_string(f.Y) + " x " + std::to_string(f.Z) +
          " is outside 1..4096 x 1..16 x 1..4096";
    return std::nullopt;
  }
  // A 32 x 1 x 32 world needs 34 * 34 = 1156 corner bytes and 16 * 1024 = 16384 slots, so 13 +
  // 1156 + 65536 = 66705 bytes. The size limits above keep these products from overflowing. Y adds
  // nothing, and extra bytes at the end are ignored.
  const size_t cornerBytes = size_t(f.X + 2) * size_t(f.Z + 2);
  const size_t slots = 16 * size_t(f.X) * size_t(f.Z);
  const size_t need = 13 + cornerBytes + 4 * slots;
  if (bytes.size() < need) {
    why = "it holds " + std::to_string(bytes.size()) + " bytes of the " + std::to_string(need) + " its size needs";
    return std::nullopt;
  }
  f.corners.assign(bytes.begin() + 13, bytes.begin() + 13 + static_cast<std::ptrdiff_t>(cornerBytes));
  f.objects.resize(slots);
  for (size_t i = 0; i < slots; ++i) f.objects[i] = readInt(bytes, 13 + cornerBytes + 4 * i);
  return f;
}

std::vector<uint8_t> WriteTileWorldFile(const TileWorldFile& file) {
  std::vector<uint8_t> out;
  out.reserve(13 + file.corners.size() + 4 * file.objects.size());
  out.push_back(1);
  writeInt(out, file.X);
  writeInt(out, file.Y);
  writeInt(out, file.Z);
  out.insert(out.end(), file.corners.begin(), file.corners.end());
  for (int32_t v : file.objects) writeInt(out, v);
  return out;
}
