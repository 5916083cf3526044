#pragma once
// Textures: 2D images (RGBA8, single channel, or HDR), 3D volumes, and render targets.
//
//   auto tex = Texture2D::LoadPng("resources/textures/grass.png");   // nullptr when missing
//   auto mask = std::make_shared<Texture2D>(64, 64, TextureFormat::R8);
//   mask->SetPixel(3, 4, Color(1, 1, 1));  mask->Apply();   // Apply uploads on the next draw
//
// Row 0 is the bottom of the image, as texture coordinates grow upwards.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/GpuResource.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Texture {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

  std::unique_ptr<GpuResource> gpu;

 protected:
  Texture(int w, int h, TextureFormat f) : width_(w), height_(h), format_(f), id_(NextResourceId()) {}
  void changed() { ++version_; }
  int width_;
  int height_;
  TextureFormat format_;

 private:
  uint64_t id_;
  uint64_t version_ = 1;
};

class Texture2D : public Texture {
 public:
  // RGBA8, R8 or RGBA16F; any other format is made RGBA8. Starts transparent black.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8);

  // Reads a PNG (any channel count, made RGBA8). Logs and returns nullptr on failure, and for
  // a picture over 16384 texels a side.
  static std::shared_ptr<Texture2D> LoadPng(const std::string& path);

  // Out-of-range texels are ignored on write and read as clear.
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  void SetPixels32(const std::vector<Color32>& pixels);
  // Marks the texels changed so the back end uploads them again.
  void Apply() { changed(); }

  int bytesPerTexel() const;
  // Bottom row first; 8-bit formats as bytes, RGBA16F as four floats per texel.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  const std::vector<float>& floats() const { return floats_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<float> floats_;
};

// A volume of RGBA8 texels, addressed (x, y, z).
class Texture3D : public Texture {
 public:
  Texture3D(int width, int height, int depth);
  int depth() const { return depth_; }
  void SetPixel(int x, int y, int z, Color c);
  Color GetPixel(int x, int y, int z) const;
  void Apply() { changed(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  int depth_;
  std::vector<uint8_t> bytes_;
};

struct RenderTextureDesc {
  int width = 256;
  int height = 256;
  TextureFormat format = TextureFormat::RGBA8;
  int depthBits = 0;  // 0, 16 or 32 (24 where the card lacks 32)
  FilterMode filter = FilterMode::Bilinear;
  bool mipmaps = false;
  int msaaSamples = 1;  // more than 1 resolves into the sampled texture; at most what the card has
  friend bool operator==(const RenderTextureDesc&, const RenderTextureDesc&) = default;
};

// A target the renderer draws into; also a texture shaders can sample.
class RenderTexture : public Texture {
 public:
  explicit RenderTexture(const RenderTextureDesc& desc);
  const RenderTextureDesc& desc() const { return desc_; }

  // The back end sets this after drawing into a multisampled or mip-mapped target and clears
  // it once resolved.
  bool needsResolve = false;

 private:
  RenderTextureDesc desc_;
};

}  // namespace engine
