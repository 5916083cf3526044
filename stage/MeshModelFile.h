#pragma once
// The decoded content of a mesh-model file (inside its LZMA-alone container), little-endian:
//   u8 version (1), u8 material count M, M names (u8 length + UTF-8),
//   u16 vertex count V, V x (f32 x, y, z, u, v), M x (u16 index count k, k x i32 index).
// One name and one index list per submesh; an empty name is an empty slot.
//
//   std::optional<MeshModelFile> f = ReadMeshModelFile(plain, "meshes/barricade");
//   std::vector<uint8_t> plain = WriteMeshModelFile(*f);   // nothing when it cannot be stored
//
// The reader refuses (and logs by name) a count beyond the bytes left, an index outside the
// vertices and an index list that is not whole triangles; bytes after the lists are ignored.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

struct MeshModelFile {
  std::vector<std::string> materials;
  std::vector<engine::Vector3> positions;
  std::vector<engine::Vector2> uvs;
  std::vector<std::vector<uint16_t>> submeshes;  // one per material name
};

std::optional<MeshModelFile> ReadMeshModelFile(std::span<const uint8_t> plain, std::string_view name);
// Refuses (logged) what the fields cannot hold: more than 255 materials or 65,535 vertices,
// a name over 255 bytes, an index list over 65,535 entries.
std::optional<std::vector<uint8_t>> WriteMeshModelFile(const MeshModelFile& file, std::string_view name);
