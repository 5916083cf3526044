/*
 * Turns one sprite's polygon and picture into a compressed packed record. getZeroCompress must run
 * before makeCompressData, because it sets the image size and the coded runs that the record is
 * built from. The slice list is separate working data and does not enter the record.
 */
#include "tools/sprites/SheetData.h"

#include "core/LzmaAlone.h"
#include "engine/core/Log.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture.h"
#include "stage/ByteReader.h"
#include "tools/sprites/PackedSprite.h"

// Only slicedtriangle receives the indices here. ResetSlice and makeCompressData read triangle,
// which stays empty.
SheetData::SheetData(std::string path, engine::Vector2 p, engine::Rect s, std::vector<engine::Vector2> v,
                     const std::vector<uint16_t>& t)
    : pivot(p), size(s), vertices(std::move(v)), slicedtriangle{t}, filename(std::move(path)) {}

// slicedtriangle copies the member triangle, so triangle must stay declared before it in the
// class.
SheetData::SheetData(std::string fileName, std::string parent, engine::Vector2 p, engine::Rect s,
                     std::vector<engine::Vector2> v, std::vector<uint16_t> t)
    : parentPath(std::move(parent)),
      pivot(p),
      size(s),
      vertices(std::move(v)),
      triangle(std::move(t)),
      slicedtriangle{triangle},
      filename(std::move(fileName)) {}

SheetData::SheetData(std::string spriteName, std::string fileName, std::string parent, engine::Vector2 p,
                     engine::Rect s, std::vector<engine::Vector2> v, std::vector<uint16_t> t)
    : SheetData(std::move(fileName), std::move(parent), p, s, std::move(v), std::move(t)) {
  name = std::move(spriteName);
}

std::vector<uint8_t> SheetData::Compress(std::span<const uint8_t> bytes) {
  return LzmaAlone::Compress(bytes);
}

void SheetData::ResetSlice() { slicedtriangle = {triangle}; }

bool SheetData::getZeroCompress(engine::Texture2D& texture, const std::filesystem::path& dataFolder) {
  imgW = texture.width();
  imgH = texture.height();
  std::vector<engine::Color32> pixels(static_cast<std::size_t>(imgW) * imgH);
  for (int y = 0; y < imgH; ++y) {
    for (int x = 0; x < imgW; ++x) {
      engine::Color c = texture.GetPixel(x, y);
      engine::Color32 q{QuantiseChannel(c.r), QuantiseChannel(c.g), QuantiseChannel(c.b),
                        QuantiseChannel(c.a)};
      pixels[static_cast<std::size_t>(y) * imgW + x] = q;
      // The rounded colour goes back into the texture, so it shows what the record stores: 0.5
      // becomes 128 / 255, about 0.502.
      texture.SetPixel(x, y, engine::Color(q.r / 255.0f, q.g / 255.0f, q.b / 255.0f, q.a / 255.0f));
    }
  }
  texture.Apply();
  if (!engine::writePng((dataFolder / "Test.png").string(), imgW, imgH, pixels))
    engine::log::warning("packed sprite ", name, ": could not write ", (dataFolder / "Test.png").string());
  std::optional<std::vector<uint8_t>> runs = EncodeRuns(pixels, imgW, imgH);
  // A failed encoding also clears runs left from an earlier call.
  images = runs ? std::move(*runs) : std::vector<uint8_t>{};
  return runs.has_value();
}

std::vector<uint8_t> SheetData::makeCompressData() const {
  // The counts are stored in 16 bits, where 65,536 would wrap to 0.
  if (vertices.size() > 0xFFFF || triangle.size() > 0xFFFF) {
    engine::log::error("packed sprite ", name, ": more than 65,535 vertices or indices; not written");
    return {};
  }
  ByteWriter w;
  w.f32(pivot.x / size.width);
  w.f32(pivot.y / size.height);
  // A rectangle at x = 10, 20 wide, in an image 100 wide gives 10 + 10 - 50 = -30.
  w.f32(size.x + size.width / 2 - imgW / 2.0f);
  w.f32(size.y + size.height / 2 - imgH / 2.0f);
  w.f32(size.width);
  w.f32(size.height);
  w.u16(static_cast<uint16_t>(vertices.size()));
  for (engine::Vector2 v : vertices) {
    w.f32(v.x);
    w.f32(v.y);
  }
  w.u16(static_cast<uint16_t>(triangle.size()));
  for (uint16_t i : triangle) w.u16(i);
  // images already begins with its run count, so none is written here. If it is empty, the record
  // has no count and ReadPackedSprite refuses it.
  w.bytes.insert(w.bytes.end(), images.begin(), images.end());
  return Compress(w.bytes);
}
