#pragma once
// The decoded content of a map piece (inside its LZMA-alone container), little-endian:
//   f32 left, right, top, bottom;
//   four times (left, right, top, bottom): u8 flag, then f32 limit when the flag is 1;
//   u8 material count M, M names (u8 length + UTF-8);
//   u16 vertex count V, V x (f32 x, y, z, u, v);
//   M x (i16 index count k, k x i32 index);
//   optional: i32 decoration count D, D x (name, f32 position xyz, euler xyz, scale xyz);
//   optional, after the decorations: the 64-byte light block.
//
//   std::optional<MapPieceFile> f = ReadMapPieceFile(plain, "map/map_01");
//
// The reader refuses (and logs by name) a count beyond the bytes left, a negative index count,
// an index outside the vertices, an index list that is not whole triangles and a light block
// cut short. A decoration count of zero or less is a block with no decorations.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

struct MapDecoration {
  std::string name;  // a template under "map/prefabs/"
  engine::Vector3 position;
  engine::Vector3 euler;  // degrees
  engine::Vector3 scale;
};

// As stored: kinds 0 spot, 1 directional, 2 point, 3 rectangle, 4 disc; shadows 0 none,
// 1 hard, 2 soft; spot shapes 0 cone, 1 pyramid, 2 box.
struct MapLightBlock {
  static constexpr std::size_t kSize = 64;
  uint8_t kind = 1;
  engine::Vector3 euler;
  bool useColorTemperature = false;
  float colorTemperature = 6570.0f;
  engine::Color color = engine::Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  uint8_t spotShape = 0;
  float spotAngle = 30.0f;
  float innerSpotAngle = 21.8f;
  uint8_t shadows = 0;
  float shadowStrength = 1.0f;
  float shadowBias = 0.05f;
  float shadowNormalBias = 0.4f;
};

struct MapPieceFile {
  float left = 0, right = 0, top = 0, bottom = 0;
  std::optional<float> leftLimit, rightLimit, topLimit, bottomLimit;
  std::vector<std::string> materials;  // one per submesh, as named
  std::vector<engine::Vector3> positions;
  std::vector<engine::Vector2> uvs;
  std::vector<std::vector<uint16_t>> submeshes;
  std::optional<std::vector<MapDecoration>> decorations;  // the block, when present
  std::optional<MapLightBlock> light;
};

std::optional<MapPieceFile> ReadMapPieceFile(std::span<const uint8_t> plain, std::string_view name);
