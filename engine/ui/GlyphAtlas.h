#pragma once
// Glyph pictures packed into one texture: a CPU bitmap of coverage, mirrored into an RGBA
// texture (white, coverage as alpha) that labels draw from.
//
//   GlyphAtlas atlas(2048);
//   std::optional<Rect> at = atlas.Add(w, h, coverage, pitch);   // pixels; nullopt when full
//   atlas.Clear();                                               // start over (generation + 1)
//   atlas.texture();                                             // uploads on the next draw
//
// Rows of glyphs fill shelves from the bottom; a one-pixel gap keeps neighbours apart.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Rect.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 2048);
  ~GlyphAtlas();

  int size() const { return size_; }
  std::optional<Rect> Add(int width, int height, const uint8_t* coverage, int pitch);
  void Clear();
  // Bumped by Clear: rectangles handed out before are no longer valid.
  uint64_t generation() const { return generation_; }
  uint8_t coverageAt(int x, int y) const { return alpha_[static_cast<size_t>(y) * size_ + x]; }
  const std::shared_ptr<Texture2D>& texture();

 private:
  int size_;
  std::vector<uint8_t> alpha_;
  std::shared_ptr<Texture2D> texture_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  uint64_t generation_ = 1;
  struct Dirty {
    int x, y, w, h;
  };
  std::vector<Dirty> dirty_;
};

}  // namespace engine::ui
