/*
 * Converts a mesh model between its plain bytes and vectors, in both directions. The reader moves
 * one cursor forward and checks each vertex and index count against the bytes left before it
 * reserves memory. The writer checks sizes as it goes and returns the bytes only after the last
 * list, so a refused model yields no partial output.
 */
#include "stage/MeshModelFile.h"

#include "engine/core/Log.h"
#include "stage/ByteReader.h"

namespace {

std::nullopt_t refuse(std::string_view name, std::string_view why) {
  engine::log::item(engine::LogItem::ResourceBadFormat, name, ": mesh model ", why);
  return std::nullopt;
}

}  // namespace

std::optional<MeshModelFile> ReadMeshModelFile(std::span<const uint8_t> plain, std::string_view name) {
  ByteReader r(plain);
  MeshModelFile f;
  // Read to step over it; the same layout is applied whatever its value.
  r.u8();  // version
  const uint8_t m = r.u8();
  for (int i = 0; i < m && r.ok(); ++i) f.materials.push_back(r.str8());
  const uint16_t v = r.u16();
  if (!r.fits(v, 20)) return refuse(name, "ends before its vertices");
  f.positions.reserve(v);
  f.uvs.reserve(v);
  for (int i = 0; i < v; ++i) {
    float x = r.f32(), y = r.f32(), z = r.f32();
    float u = r.f32(), w = r.f32();
    f.positions.push_back({x, y, z});
    f.uvs.push_back({u, w});
  }
  f.submeshes.resize(m);
  for (int s = 0; s < m; ++s) {
    // Unsigned, so a list can hold up to 65,535 indices, which is 21,845 whole triangles.
    const uint16_t k = r.u16();
    if (!r.fits(k, 4)) return refuse(name, "ends inside its index lists");
    if (k % 3 != 0) return refuse(name, "has an index list that is not whole triangles");
    std::vector<uint16_t>& list = f.submeshes[s];
    list.reserve(k);
    for (int i = 0; i < k; ++i) {
      const int32_t index = r.i32();
      if (index < 0 || index >= v) return refuse(name, "has an index outside its vertices");
      list.push_back(static_cast<uint16_t>(index));
    }
  }
  return f;
}

std::optional<std::vector<uint8_t>> WriteMeshModelFile(const MeshModelFile& f, std::string_view name) {
  auto refuseWrite = [&](std::string_view why) {
    engine::log::error(name, ": mesh model not written: ", why);
    return std::nullopt;
  };
  // The file stores one count for both names and lists, so the two must be equal in number.
  if (f.materials.size() > 255 || f.submeshes.size() != f.materials.size())
    return refuseWrite("more than 255 materials");
  if (f.positions.size() > 65535 || f.uvs.size() != f.positions.size())
    return refuseWrite("more than 65,535 vertices");
  ByteWriter w;
  w.u8(1);
  w.u8(static_cast<uint8_t>(f.materials.size()));
  for (const std::string& n : f.materials) {
    if (n.size() > 255) return refuseWrite("a material name over 255 bytes");
    w.str8(n);
  }
  w.u16(static_cast<uint16_t>(f.positions.size()));
  for (std::size_t i = 0; i < f.positions.size(); ++i) {
    w.f32(f.positions[i].x);
    w.f32(f.positions[i].y);
    w.f32(f.positions[i].z);
    w.f32(f.uvs[i].x);
    w.f32(f.uvs[i].y);
  }
  for (const std::vector<uint16_t>& list : f.submeshes) {
    if (list.size() > 65535) return refuseWrite("an index list over 65,535 entries");
    w.u16(static_cast<uint16_t>(list.size()));
    // Widened to the 32 bits the reader takes per index: a list of 3 fills 2 + 3 * 4 = 14 bytes.
    for (uint16_t index : list) w.i32(index);
  }
  // A member of a local is not moved by a plain return, so the move avoids a copy of the whole
  // buffer.
  return std::move(w.bytes);
}
