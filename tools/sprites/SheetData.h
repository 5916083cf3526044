#pragma once
// One sprite of a polygon sprite sheet as the authoring tools hold it, and its packed record.
//
//   SheetData s("hero_0", "sheets/hero.png", "sheets/hero", pivot, rect, vertices, triangles);
//   s.getZeroCompress(texture, dataFolder);   // quantises the texture, codes its runs,
//                                            // writes dataFolder/Test.png
//   std::vector<uint8_t> packed = s.makeCompressData();   // an LZMA-alone container
//
// makeCompressData's x and y are the rectangle's centre relative to the source image's centre;
// the step that places sprites in an atlas (and would set them there) is not part of the tools.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace engine {
class Texture2D;
}

class SheetData {
 public:
  enum class CompressionType { Zero = 0, Color = 1 };
  enum class LineChangeType { Normal = 0, LineChange = 2 };

  SheetData(std::string path, engine::Vector2 pivot, engine::Rect size, std::vector<engine::Vector2> vertices,
            const std::vector<uint16_t>& triangle);
  SheetData(std::string fileName, std::string parentPath, engine::Vector2 pivot, engine::Rect size,
            std::vector<engine::Vector2> vertices, std::vector<uint16_t> triangle);
  SheetData(std::string spriteName, std::string fileName, std::string parentPath, engine::Vector2 pivot,
            engine::Rect size, std::vector<engine::Vector2> vertices, std::vector<uint16_t> triangle);

  static std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);

  void ResetSlice();
  void Slice(const std::vector<int32_t>&) {}
  // False (logged) when the picture needs more runs than a record holds; images stays empty.
  bool getZeroCompress(engine::Texture2D& texture, const std::filesystem::path& dataFolder);
  // Empty (logged) when the polygon has more vertices or indices than a record holds.
  std::vector<uint8_t> makeCompressData() const;

  std::string parentPath;
  engine::Vector2 pivot;
  engine::Rect size;
  std::vector<engine::Vector2> vertices;
  std::vector<uint16_t> triangle;
  std::vector<std::vector<uint16_t>> slicedtriangle;
  std::string filename;
  std::string name;
  int32_t imgW = 0;
  int32_t imgH = 0;
  std::vector<uint8_t> images;
};
