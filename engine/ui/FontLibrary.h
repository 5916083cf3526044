#pragma once
// The system fonts labels draw with, and their glyphs in one atlas of pages.
//
//   FontLibrary fonts;                                  // faces found through fontconfig
//   fonts.setHanVariant(HanVariant::TraditionalChinese);  // which CJK face Han characters prefer
//   const Glyph* g = fonts.glyph(U'가', 32);            // nullptr: no face has it
//   LineMetrics line = fonts.lineMetrics(32);
//   fonts.atlas().texture(g->page);                     // what the glyph's rectangle indexes
//
// Fallback: DejaVu Sans (Latin, Vietnamese), then the Noto Sans CJK faces (Hangul and both
// Han scripts), the preferred variant first. Faces are opened on first use.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine::ui {

enum class HanVariant { Korean, SimplifiedChinese, TraditionalChinese };

struct Glyph {
  Rect atlasRect;      // pixels of its atlas page (empty for blanks)
  int page = 0;        // the atlas page
  float bearingX = 0;  // from the pen to the bitmap's left edge
  float bearingY = 0;  // from the baseline up to the bitmap's top edge
  float advance = 0;   // pen movement
  int face = -1;       // which face drew it
};

struct LineMetrics {
  float ascender = 0;   // above the baseline
  float descender = 0;  // below it (negative)
  float lineHeight = 0;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  HanVariant hanVariant() const { return variant_; }
  void setHanVariant(HanVariant v);
  // Changes whenever glyphs already handed out may be stale (variant change, atlas reset).
  uint64_t generation() const { return generation_ + atlas_.generation(); }

  // Sizes are clamped to [1, 256] pixels.
  const Glyph* glyph(char32_t codepoint, int pixelSize);
  LineMetrics lineMetrics(int pixelSize);
  GlyphAtlas& atlas() { return atlas_; }

  int faceCount();
  std::string faceFamily(int face);

 private:
  struct Face;
  void open();
  void select(Face& f, int pixelSize);
  std::vector<int> fallbackOrder() const;

  bool opened_ = false;
  void* library_ = nullptr;  // FT_Library
  std::vector<std::unique_ptr<Face>> faces_;
  HanVariant variant_ = HanVariant::Korean;
  uint64_t generation_ = 0;
  uint64_t cachedAtlasClears_ = 0;
  std::map<uint64_t, Glyph> glyphs_;  // (variant, size, codepoint)
  std::map<int, LineMetrics> lines_;
  GlyphAtlas atlas_;
};

}  // namespace engine::ui
