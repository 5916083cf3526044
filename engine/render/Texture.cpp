/*
 * Holds texel data on the CPU side for 2D and 3D textures and settles the description of render
 * targets. Constructors clamp sizes first and allocate from the clamped members, so the range
 * checks in the pixel methods match the storage. Pixel writes change only the arrays; the version
 * number moves in changed(), reached through Apply() or SetPixels32(), so a run of SetPixel calls
 * needs an Apply() after it.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

constexpr int kMaxTextureSize = 16384;

int clampSize(int v) { return std::clamp(v, 1, kMaxTextureSize); }

}  // namespace

Texture2D::Texture2D(int w, int h, TextureFormat f)
    : Texture(clampSize(w), clampSize(h),
              f == TextureFormat::R8 || f == TextureFormat::RGBA16F ? f : TextureFormat::RGBA8) {
  // Only the array that suits the format is filled; the other stays empty, so readers must check
  // format() before choosing bytes() or floats().
  size_t texels = static_cast<size_t>(width_) * height_;
  if (format_ == TextureFormat::RGBA16F)
    floats_.assign(texels * 4, 0.0f);
  else
    bytes_.assign(texels * bytesPerTexel(), 0);
}

int Texture2D::bytesPerTexel() const {
  switch (format_) {
    case TextureFormat::R8: return 1;
    // Texels of this format are kept as four 32-bit floats, hence 4 x 4 = 16 bytes.
    case TextureFormat::RGBA16F: return 16;
    default: return 4;
  }
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image deliver four channels whatever the file holds; channels receives
  // the file's own count and is not used.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    log::error("Texture '", path, "' could not be read: ", stbi_failure_reason());
    return nullptr;
  }
  // The constructor would clamp a larger size, and the row copy below, which uses the unclamped w
  // and h, would then run past the texel array.
  if (w > kMaxTextureSize || h > kMaxTextureSize) {
    log::error("Texture '", path, "' is ", w, " x ", h, ", larger than ", kMaxTextureSize, " a side");
    stbi_image_free(data);
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(w, h);
  tex->name = path;
  // PNG rows run top to bottom; ours run bottom to top.
  size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, source row 0 lands in row 2, row 1 stays in row 1 and row 2 lands in row 0.
  for (int y = 0; y < h; ++y) std::memcpy(&tex->bytes_[(h - 1 - y) * row], data + y * row, row);
  stbi_image_free(data);
  return tex;
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = static_cast<size_t>(y) * width_ + x;
  switch (format_) {
    case TextureFormat::R8: bytes_[i] = toByte(c.r); break;
    case TextureFormat::RGBA16F:
      floats_[i * 4] = c.r;
      floats_[i * 4 + 1] = c.g;
      floats_[i * 4 + 2] = c.b;
      floats_[i * 4 + 3] = c.a;
      break;
    default:
      bytes_[i * 4] = toByte(c.r);
      bytes_[i * 4 + 1] = toByte(c.g);
      bytes_[i * 4 + 2] = toByte(c.b);
      bytes_[i * 4 + 3] = toByte(c.a);
  }
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  size_t i = static_cast<size_t>(y) * width_ + x;
  switch (format_) {
    // Only red is stored, so green and blue read as 0 and alpha as 1, whatever colour was written.
    case TextureFormat::R8: return Color(bytes_[i] / 255.0f, 0, 0, 1);
    case TextureFormat::RGBA16F:
      return Color(floats_[i * 4], floats_[i * 4 + 1], floats_[i * 4 + 2], floats_[i * 4 + 3]);
    default: return Color(Color32{bytes_[i * 4], bytes_[i * 4 + 1], bytes_[i * 4 + 2], bytes_[i * 4 + 3]});
  }
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // Surplus pixels are ignored, and a short list leaves the remaining texels as they were.
  size_t n = std::min(pixels.size(), static_cast<size_t>(width_) * height_);
  // Pixels run along each row from the bottom: at width 4, index 6 is x = 2, y = 1.
  for (size_t i = 0; i < n; ++i)
    SetPixel(static_cast<int>(i % width_), static_cast<int>(i / width_), pixels[i]);
  changed();
}

Texture3D::Texture3D(int w, int h, int d)
    : Texture(std::clamp(w, 1, 1024), std::clamp(h, 1, 1024), TextureFormat::RGBA8),
      depth_(std::clamp(d, 1, 1024)) {
  bytes_.assign(static_cast<size_t>(width_) * height_ * depth_ * 4, 0);
}

void Texture3D::SetPixel(int x, int y, int z, Color c) {
  if (x < 0 || y < 0 || z < 0 || x >= width_ || y >= height_ || z >= depth_) return;
  // Slices follow one another, each a run of rows. In a 4 x 4 x 4 volume, texel (1, 2, 3) is
  // number (3 * 4 + 2) * 4 + 1 = 57, so its bytes start at 228.
  size_t i = ((static_cast<size_t>(z) * height_ + y) * width_ + x) * 4;
  bytes_[i] = toByte(c.r);
  bytes_[i + 1] = toByte(c.g);
  bytes_[i + 2] = toByte(c.b);
  bytes_[i + 3] = toByte(c.a);
}

Color Texture3D::GetPixel(int x, int y, int z) const {
  if (x < 0 || y < 0 || z < 0 || x >= width_ || y >= height_ || z >= depth_) return Color::clear();
  size_t i = ((static_cast<size_t>(z) * height_ + y) * width_ + x) * 4;
  return Color(Color32{bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]});
}

RenderTexture::RenderTexture(const RenderTextureDesc& d)
    : Texture(clampSize(d.width), clampSize(d.height), d.format), desc_(d) {
  // The clamped size is written back so that desc() agrees with width() and height().
  desc_.width = width_;
  desc_.height = height_;
  // An unlisted depth, 24 included, becomes 32; 0 stays as no depth.
  if (desc_.depthBits != 0 && desc_.depthBits != 16 && desc_.depthBits != 32) desc_.depthBits = 32;
  desc_.msaaSamples = std::clamp(desc_.msaaSamples, 1, 8);
  filterMode = d.filter;
}

}  // namespace engine
