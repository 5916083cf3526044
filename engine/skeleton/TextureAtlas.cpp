/*
 * Builds an atlas from a JSON index and an optional image. load parses the file and fetches the
 * texture, then fromJson turns each pixel rect into a clipped region with texture coordinates.
 * Failure at any step yields null rather than a partial atlas, and load logs the reason.
 */
#include "engine/skeleton/TextureAtlas.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// A value of the wrong type counts as absent and gives the fallback, without an error.
float numberOr(const Json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

std::shared_ptr<TextureAtlas> TextureAtlas::fromJson(const Json& json, std::shared_ptr<Texture2D> texture,
                                                     std::string* error) {
  if (!json.is_object() || !json.contains("regions") || !json["regions"].is_object()) {
    if (error) *error = "an atlas is an object with \"regions\"";
    return nullptr;
  }
  auto atlas = std::make_shared<TextureAtlas>();
  atlas->texture_ = texture;
  const float imageW = texture ? static_cast<float>(texture->width()) : 0.0f;
  const float imageH = texture ? static_cast<float>(texture->height()) : 0.0f;
  for (const auto& [name, r] : json["regions"].items()) {
    if (!r.is_object()) {
      if (error) *error = "region \"" + name + "\" is not an object";
      return nullptr;
    }
    float x = numberOr(r, "x", 0), y = numberOr(r, "y", 0);
    float w = numberOr(r, "w", 0), h = numberOr(r, "h", 0);
    if (texture) {
      // Clip to the image: a rect past its edge would sample the neighbour or wrap.
      float x0 = Mathf::Clamp(x, 0.0f, imageW), y0 = Mathf::Clamp(y, 0.0f, imageH);
      // Far edges come from the unclipped x and y, so cutting the near side shrinks the region: x
      // -8 and w 32 become x 0 and w 24. A rect wholly outside ends with zero width or height.
      float x1 = Mathf::Clamp(x + w, 0.0f, imageW), y1 = Mathf::Clamp(y + h, 0.0f, imageH);
      if (x0 != x || y0 != y || x1 != x + w || y1 != y + h)
        log::warning("atlas region \"", name, "\" lies outside its image; clipped");
      x = x0;
      y = y0;
      w = x1 - x0;
      h = y1 - y0;
    }
    AtlasRegion region;
    region.name = name;
    region.texture = texture;
    region.width = w;
    region.height = h;
    // Guards the divisions when there is no texture or its size is zero. In a 128 x 256 image, x
    // 0, y 64, w 32, h 96 gives uvMin (0, 0.375) and uvMax (0.25, 0.75).
    if (imageW > 0 && imageH > 0) {
      // Rows count from the top in the index, texture coordinates from the bottom.
      region.uvMin = {x / imageW, 1.0f - (y + h) / imageH};
      region.uvMax = {(x + w) / imageW, 1.0f - y / imageH};
    }
    if (auto p = r.find("pivot");
        p != r.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
      region.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    atlas->regions_[name] = std::move(region);
  }
  return atlas;
}

std::shared_ptr<TextureAtlas> TextureAtlas::load(const ResourceFile& file, Resources& resources) {
  // The false turns parse exceptions off; bad input comes back as a discarded value, tested next.
  Json json = Json::parse(file.text(), nullptr, false);
  if (json.is_discarded()) {
    log::warning("atlas \"", file.path, "\": not valid JSON");
    return nullptr;
  }
  std::shared_ptr<Texture2D> texture;
  // An index without an image string still loads, with no texture, but a named image that can't be
  // loaded fails the atlas.
  if (auto image = json.find("image"); image != json.end() && image->is_string()) {
    texture = LoadTexture(resources, image->get<std::string>());
    if (!texture) {
      log::warning("atlas \"", file.path, "\": image \"", image->get<std::string>(), "\" missing");
      return nullptr;
    }
  }
  std::string error;
  auto atlas = fromJson(json, texture, &error);
  if (!atlas) log::warning("atlas \"", file.path, "\": ", error);
  return atlas;
}

// The result points into regions_, so it must not outlive the atlas.
const AtlasRegion* TextureAtlas::find(std::string_view name) const {
  auto it = regions_.find(name);
  return it == regions_.end() ? nullptr : &it->second;
}

}  // namespace engine
