/*
 * Decodes a map piece in one forward pass, with small helpers that read fields in stored order
 * from one shared ByteReader. The vertex, index and decoration counts are checked against the
 * bytes left before memory is reserved for them. A refusal logs the reason and returns nothing, so
 * the caller never receives a half-filled piece. The decorations and the light block are optional
 * tails: bytes that end exactly before either one are a complete piece.
 */
#include "stage/MapPieceFile.h"

#include "engine/core/Log.h"
#include "stage/ByteReader.h"

namespace {

std::nullopt_t refuse(std::string_view name, std::string_view why) {
  engine::log::item(engine::LogItem::ResourceBadFormat, name, ": map piece ", why);
  return std::nullopt;
}

engine::Vector3 vec3(ByteReader& r) {
  float x = r.f32(), y = r.f32(), z = r.f32();
  return {x, y, z};
}

std::optional<float> limit(ByteReader& r) {
  // Without the flag value 1 no float is stored, so none may be consumed, or the later fields
  // would shift by four bytes.
  if (r.u8() != 1) return std::nullopt;
  return r.f32();
}

MapLightBlock light(ByteReader& r) {
  MapLightBlock l;
  l.kind = r.u8();
  l.euler = vec3(r);
  l.useColorTemperature = r.u8() != 0;
  l.colorTemperature = r.f32();
  // Read into locals because the evaluation order of constructor arguments is unspecified, and the
  // channels must be taken in stored order. The whole block is 4 single bytes and 15 floats: 4 +
  // 60 = 64, which is kSize.
  float cr = r.f32(), cg = r.f32(), cb = r.f32(), ca = r.f32();
  l.color = engine::Color(cr, cg, cb, ca);
  l.intensity = r.f32();
  l.range = r.f32();
  l.spotShape = r.u8();
  l.spotAngle = r.f32();
  l.innerSpotAngle = r.f32();
  l.shadows = r.u8();
  l.shadowStrength = r.f32();
  l.shadowBias = r.f32();
  l.shadowNormalBias = r.f32();
  return l;
}

// A decoration's smallest size: an empty name and nine floats.
constexpr std::size_t kMinDecoration = 1 + 9 * 4;

}  // namespace

std::optional<MapPieceFile> ReadMapPieceFile(std::span<const uint8_t> plain, std::string_view name) {
  ByteReader r(plain);
  MapPieceFile f;
  f.left = r.f32();
  f.right = r.f32();
  f.top = r.f32();
  f.bottom = r.f32();
  f.leftLimit = limit(r);
  f.rightLimit = limit(r);
  f.topLimit = limit(r);
  f.bottomLimit = limit(r);
  const uint8_t m = r.u8();
  for (int i = 0; i < m && r.ok(); ++i) f.materials.push_back(r.str8());
  const uint16_t v = r.u16();
  if (!r.fits(v, 20)) return refuse(name, "ends before its vertices");
  f.positions.reserve(v);
  f.uvs.reserve(v);
  for (int i = 0; i < v; ++i) {
    f.positions.push_back(vec3(r));
    float u = r.f32(), w = r.f32();
    f.uvs.push_back({u, w});
  }
  f.submeshes.resize(m);
  for (int s = 0; s < m; ++s) {
    const int16_t k = r.i16();
    if (k < 0) return refuse(name, "has a negative index count");
    if (!r.fits(static_cast<uint64_t>(k), 4)) return refuse(name, "ends inside its index lists");
    if (k % 3 != 0) return refuse(name, "has an index list that is not whole triangles");
    std::vector<uint16_t>& list = f.submeshes[s];
    list.reserve(k);
    for (int i = 0; i < k; ++i) {
      const int32_t index = r.i32();
      // v is at most 65,535, so the highest index that passes is 65,534 and the cast to 16 bits
      // loses nothing.
      if (index < 0 || index >= v) return refuse(name, "has an index outside its vertices");
      list.push_back(static_cast<uint16_t>(index));
    }
  }
  // With zero materials the loop above checks nothing, so an earlier failed read must be caught
  // before the end counts as success.
  if (!r.ok()) return refuse(name, "ends before its index lists");
  if (r.atEnd()) return f;

  const int32_t d = r.i32();
  if (!r.ok()) return refuse(name, "ends inside its decoration count");
  // Set even for a count of zero, which keeps an empty block distinct from an absent one.
  f.decorations.emplace();
  if (d > 0) {
    if (!r.fits(static_cast<uint64_t>(d), kMinDecoration))
      return refuse(name, "has more decorations than bytes");
    f.decorations->reserve(static_cast<std::size_t>(d));
    for (int32_t i = 0; i < d; ++i) {
      MapDecoration dec;
      dec.name = r.str8();
      dec.position = vec3(r);
      dec.euler = vec3(r);
      dec.scale = vec3(r);
      if (!r.ok()) return refuse(name, "ends inside its decorations");
      f.decorations->push_back(std::move(dec));
    }
  }
  if (r.atEnd()) return f;

  if (r.left() < MapLightBlock::kSize) return refuse(name, "has a light block cut short");
  f.light = light(r);
  return f;
}
