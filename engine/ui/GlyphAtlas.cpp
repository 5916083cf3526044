/*
 * Packs coverage bitmaps in rows, called shelves, onto square pages and copies them to textures
 * when those are asked for. add() tries only the last page, growing it up to the limit before it
 * opens another. Placing a bitmap writes the page's alpha array and notes a dirty rectangle, which
 * texture() later works off. Growth and clearing both move generation_, but only clearing moves
 * clears_, so a user can tell moved glyphs from a mere change of page size.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine::ui {

GlyphAtlas::GlyphAtlas(int initialSize, int maxPageSize) {
  resize(initialSize, maxPageSize);
  // Set after resize(), which ends in clear() and so moves both counters.
  generation_ = 1;
  clears_ = 0;
}

GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas::Page GlyphAtlas::makePage(int size) {
  Page p;
  p.size = size;
  p.alpha.assign(static_cast<size_t>(size) * size, 0);
  return p;
}

int GlyphAtlas::pageSize(int page) const { return page >= 0 && page < pageCount() ? pages_[page].size : 0; }

void GlyphAtlas::setMaxPageSize(int limit) {
  // The limit cannot drop below the first page's present size, and pages already made keep theirs.
  maxSize_ = std::clamp(limit, pages_.empty() ? 16 : pages_[0].size, kLargestPage);
}

void GlyphAtlas::resize(int initialSize, int maxPageSize) {
  initialSize_ = std::clamp(initialSize, 16, kLargestPage);
  maxSize_ = std::clamp(maxPageSize, initialSize_, kLargestPage);
  clear();
}

std::optional<Rect> GlyphAtlas::place(Page& p, int width, int height, const uint8_t* coverage, int pitch) {
  // Works on copies, so a bitmap that does not fit leaves the page's shelf as it was for another
  // try after growth.
  int shelfX = p.shelfX, shelfY = p.shelfY, shelfHeight = p.shelfHeight;
  // The extra pixel is the gap to the right. In a 16-pixel page with shelfX at 8, a bitmap 8 wide
  // needs 17 and starts a new shelf.
  if (shelfX + width + 1 > p.size) {
    shelfY += shelfHeight + 1;
    shelfX = 1;
    shelfHeight = 0;
  }
  if (width + 2 > p.size || shelfY + height + 1 > p.size) return std::nullopt;
  int x = shelfX, y = shelfY;
  // FreeType rows run top-down; textures bottom-up.
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      p.alpha[static_cast<size_t>(y + height - 1 - row) * p.size + x + col] = coverage[row * pitch + col];
  p.shelfX = shelfX + width + 1;
  p.shelfY = shelfY;
  // The tallest bitmap sets the shelf's height, and with it where the next shelf begins.
  p.shelfHeight = std::max(shelfHeight, height);
  p.dirty.push_back({x, y, width, height});
  return Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
              static_cast<float>(height));
}

// Twice the size, every glyph at the same pixels; the texture is made anew at the next use.
void GlyphAtlas::grow(Page& p) {
  int size = std::min(p.size * 2, maxSize_);
  std::vector<uint8_t> alpha(static_cast<size_t>(size) * size, 0);
  for (int y = 0; y < p.size; ++y)
    std::copy_n(p.alpha.begin() + static_cast<ptrdiff_t>(y) * p.size, p.size,
                alpha.begin() + static_cast<ptrdiff_t>(y) * size);
  // One rectangle over the old area replaces the pending ones, which it covers.
  p.dirty.assign(1, {0, 0, p.size, p.size});  // the new texture needs every glyph so far
  p.alpha = std::move(alpha);
  p.size = size;
  p.texture.reset();
  // Rectangles in pixels still hold, but uv computed from the old page size does not.
  ++generation_;
}

std::optional<GlyphAtlas::Place> GlyphAtlas::add(int width, int height, const uint8_t* coverage, int pitch) {
  // Refuses what no page could hold with its gaps; otherwise the loop would use up the remaining
  // pages on it.
  if (width < 0 || height < 0 || width + 2 > maxSize_ || height + 2 > maxSize_) return std::nullopt;
  for (;;) {
    Page& last = pages_.back();
    if (auto at = place(last, width, height, coverage, pitch)) return Place{pageCount() - 1, *at};
    if (last.size < maxSize_) {
      grow(last);
      continue;
    }
    if (pageCount() >= kMaxPages) return std::nullopt;
    // Later pages start at full size, so only a page made smaller than the limit ever grows.
    pages_.push_back(makePage(maxSize_));
  }
}

void GlyphAtlas::clear() {
  pages_.clear();
  // One page always exists, which add() and texture() rely on.
  pages_.push_back(makePage(initialSize_));
  ++generation_;
  ++clears_;
}

uint8_t GlyphAtlas::coverageAt(int page, int x, int y) const {
  // The caller must give an existing page and a pixel inside it.
  const Page& p = pages_[page];
  return p.alpha[static_cast<size_t>(y) * p.size + x];
}

const std::shared_ptr<Texture2D>& GlyphAtlas::texture(int page) {
  // A page number out of range gets the nearest page.
  Page& p = pages_[std::clamp(page, 0, pageCount() - 1)];
  if (!p.texture) {
    p.texture = std::make_shared<Texture2D>(p.size, p.size);
    p.texture->name = "glyph atlas";
  }
  if (p.dirty.empty()) return p.texture;
  // Each glyph with its one-pixel gap: the gap reads as clear white, so filtering at the
  // glyph's edge never pulls in black. Pixels no glyph covers are never sampled.
  for (const Dirty& d : p.dirty)
    for (int y = std::max(d.y - 1, 0); y < std::min(d.y + d.h + 1, p.size); ++y)
      for (int x = std::max(d.x - 1, 0); x < std::min(d.x + d.w + 1, p.size); ++x)
        p.texture->SetPixel(x, y, Color(1, 1, 1, p.alpha[static_cast<size_t>(y) * p.size + x] / 255.0f));
  p.dirty.clear();
  p.texture->Apply();
  return p.texture;
}

void GlyphAtlas::upload() {
  // Called for its side effect of writing the pending rectangles to each page's texture.
  for (int i = 0; i < pageCount(); ++i) texture(i);
}

}  // namespace engine::ui
