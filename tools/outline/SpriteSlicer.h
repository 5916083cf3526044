#pragma once
// Cuts the polygon meshes of a sprite sheet along horizontal lines, so that each sprite's
// mesh splits into bands, re-triangulates each connected piece of a band from its outline
// where that takes fewer indices, merges duplicate vertices and writes the sheet back.
//
//   outline::SpriteSlicer slicer(dataFolder);       // sheets live at dataFolder/../NAME.tpsheet
//   if (slicer.Load("hero")) {
//     slicer.SheetSlice("hero_0", -40);             // cut at y = -40 + the sprite's height
//     slicer.Save("hero");                          // combines the bands, rewrites the file
//   }
//
// The sprites are SheetData records (tools/sprites), one per sprite line, in file order. A
// missing or unreadable sheet is logged and leaves the loaded sprites as they were. A cut
// that would need more vertices than 16-bit indices reach is refused (logged) and leaves the
// sprite as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "tools/sprites/SheetData.h"

namespace outline {

class SpriteSlicer {
 public:
  explicit SpriteSlicer(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

  std::filesystem::path sheetPath(std::string_view name) const;
  // False (logged) when the file cannot be read; the loaded sprites then stay.
  bool Load(const std::string& name);
  // Combines every sprite, then rewrites the sheet's sprite lines under its header.
  bool Save(const std::string& name);

  // Nothing (false) when no sprite of that name is loaded.
  bool SheetSlice(const std::string& sprite, int y);
  static bool SheetSlice(SheetData& sheet, int y);
  static bool SheetSlice(SheetData& sheet, const std::vector<int>& cuts);

  void Combine();
  static void Combine(SheetData& data);

  const std::vector<SheetData>& sheets() const { return sheets_; }
  SheetData* find(std::string_view sprite);

  // Geometry, in the sprite's pixel space.
  static void InsertTriangle(std::vector<uint16_t>& up, std::vector<uint16_t>& down, uint16_t a, uint16_t b,
                             uint16_t c, const SheetData& sheet, float slicePos);
  static bool GetIntersectPoint(engine::Vector2 a1, engine::Vector2 a2, engine::Vector2 b1, engine::Vector2 b2,
                                engine::Vector2& ip);
  static bool checkVertex(engine::Vector2 a, engine::Vector2 b);
  // Diagonal points[a]-points[b] against the open chain of points (no closing segment).
  static bool checkIntersect(std::span<const int32_t> points, int32_t a, int32_t b, const SheetData& sheet);
  static int32_t getvertexindex(std::span<const engine::Vector2> list, engine::Vector2 v);
  // Half the width and half the height of the points' bounding box.
  static engine::Vector2 getbound(std::span<const uint16_t> points, const SheetData& data);
  static engine::Vector2 getbound(std::span<const int32_t> points, const SheetData& data);
  static bool lineIsParelle(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3, engine::Vector2 p4);
  // Connected pieces: triangles that share an edge, in flood order.
  static std::vector<std::vector<uint16_t>> getpiece(const SheetData& data, std::span<const uint16_t> triangles);
  // The last closed outline ring of the triangles, as vertex indices; empty when none.
  static std::vector<int32_t> EdgeDetect(const SheetData& data, std::span<const uint16_t> triangles);
  // Keeps only used vertices, one per distinct position, in order of first use.
  static void vertexoptimize(SheetData& data);

 private:
  std::filesystem::path dataFolder_;
  std::vector<SheetData> sheets_;
};

}  // namespace outline
