#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine::ui {

GlyphAtlas::GlyphAtlas(int size) : size_(size), alpha_(static_cast<size_t>(size) * size, 0) {}
GlyphAtlas::~GlyphAtlas() = default;

std::optional<Rect> GlyphAtlas::Add(int width, int height, const uint8_t* coverage, int pitch) {
  if (width < 0 || height < 0 || width + 2 > size_ || height + 2 > size_) return std::nullopt;
  if (shelfX_ + width + 1 > size_) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + 1 > size_) return std::nullopt;
  int x = shelfX_, y = shelfY_;
  // FreeType rows run top-down; textures bottom-up.
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      alpha_[static_cast<size_t>(y + height - 1 - row) * size_ + x + col] = coverage[row * pitch + col];
  shelfX_ += width + 1;
  if (height > shelfHeight_) shelfHeight_ = height;
  dirty_.push_back({x, y, width, height});
  return Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
              static_cast<float>(height));
}

void GlyphAtlas::Clear() {
  std::fill(alpha_.begin(), alpha_.end(), 0);
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  ++generation_;
  dirty_.clear();
}

const std::shared_ptr<Texture2D>& GlyphAtlas::texture() {
  if (!texture_) {
    texture_ = std::make_shared<Texture2D>(size_, size_);
    texture_->name = "glyph atlas";
  }
  if (dirty_.empty()) return texture_;
  // Each glyph with its one-pixel gap: the gap reads as clear white, so filtering at the
  // glyph's edge never pulls in black. Pixels no glyph covers are never sampled.
  for (const Dirty& d : dirty_)
    for (int y = std::max(d.y - 1, 0); y < std::min(d.y + d.h + 1, size_); ++y)
      for (int x = std::max(d.x - 1, 0); x < std::min(d.x + d.w + 1, size_); ++x)
        texture_->SetPixel(x, y, Color(1, 1, 1, alpha_[static_cast<size_t>(y) * size_ + x] / 255.0f));
  dirty_.clear();
  texture_->Apply();
  return texture_;
}

}  // namespace engine::ui
