#pragma once
// Glyph pictures packed into pages: each page a CPU bitmap of coverage, mirrored into an
// RGBA texture (white, coverage as alpha) that labels draw from.
//
//   GlyphAtlas atlas;                                   // one page of 2048, growing to 4096
//   atlas.setMaxPageSize(backend.maxTextureSize());     // never past what the card takes
//   std::optional<GlyphAtlas::Place> at = atlas.add(w, h, coverage, pitch);  // nullopt: full
//   atlas.texture(at->page);                            // what at->rect indexes
//   atlas.upload();                                     // new glyphs of every page reach the GPU
//
// Rows of glyphs fill shelves from the bottom; a one-pixel gap keeps neighbours apart. A full
// page doubles (up to the largest page size), its glyphs staying where they are; then another
// page opens, up to kMaxPages. Only then is Add refused, and the owner starts over (Clear).
// generation() changes whenever rectangles handed out must be read again: a page grew (its
// texture and UVs change) or the atlas started over; clears() only for the latter.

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
  static constexpr int kMaxPages = 8;
  // A page larger than this costs more memory than a second page of it.
  static constexpr int kLargestPage = 4096;

  struct Place {
    int page = 0;
    Rect rect;  // pixels of that page
  };

  explicit GlyphAtlas(int initialSize = 2048, int maxPageSize = kLargestPage);
  ~GlyphAtlas();

  // The size of page 0 (every page when it never grew).
  int size() const { return pageSize(0); }
  int pageSize(int page) const;
  int pageCount() const { return static_cast<int>(pages_.size()); }
  int maxPageSize() const { return maxSize_; }
  // The card's texture limit; pages grow no further than it (nor past kLargestPage).
  void setMaxPageSize(int limit);
  // Starts over with new page sizes (tests use small pages to fill them quickly).
  void resize(int initialSize, int maxPageSize);

  std::optional<Place> add(int width, int height, const uint8_t* coverage, int pitch);
  void clear();
  uint64_t generation() const { return generation_; }
  uint64_t clears() const { return clears_; }
  uint8_t coverageAt(int page, int x, int y) const;
  // The page's texture, with the glyphs added since the last call uploaded.
  const std::shared_ptr<Texture2D>& texture(int page = 0);
  void upload();

 private:
  struct Dirty {
    int x, y, w, h;
  };
  struct Page {
    int size = 0;
    std::vector<uint8_t> alpha;
    std::shared_ptr<Texture2D> texture;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    std::vector<Dirty> dirty;
  };
  static Page makePage(int size);
  std::optional<Rect> place(Page& p, int width, int height, const uint8_t* coverage, int pitch);
  void grow(Page& p);

  int initialSize_;
  int maxSize_;
  std::vector<Page> pages_;
  uint64_t generation_ = 1;
  uint64_t clears_ = 0;
};

}  // namespace engine::ui
