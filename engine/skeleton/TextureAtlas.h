#pragma once
// A sprite sheet for skeletons: one PNG and a JSON index of named regions, by path.
//
//   auto atlas = resources.load<engine::TextureAtlas>("characters/sample/sample_atlas");
//   const engine::AtlasRegion* sword = atlas->find("sword");   // nullptr when absent
//
// JSON form (pixel rects measured from the image's top-left corner, as drawn):
//   { "image": "characters/sample/sample_atlas",
//     "regions": { "sword": { "x": 0, "y": 64, "w": 32, "h": 96, "pivot": [0.5, 0.1] } } }
// "pivot" is a fraction of the region (0, 0 bottom-left), 0.5, 0.5 when absent. A region
// outside the image is clipped to it and logged, so a bad index never samples garbage.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Vector2.h"

namespace engine {

class Resources;
class Texture2D;
struct ResourceFile;

// A named part of a texture: what a region attachment draws. Game code can fill one from a
// sprite of its own sheets.
struct AtlasRegion {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  // Texture coordinates of the bottom-left and top-right corners (origin bottom-left).
  Vector2 uvMin;
  Vector2 uvMax{1, 1};
  // Size in pixels.
  float width = 0.0f;
  float height = 0.0f;
  Vector2 pivot{0.5f, 0.5f};
};

class TextureAtlas {
 public:
  static constexpr std::string_view kKind = "atlas";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<TextureAtlas> load(const ResourceFile& file, Resources& resources);
  // `texture` may be null (headless data tests); regions then keep their pixel sizes.
  static std::shared_ptr<TextureAtlas> fromJson(const Json& json, std::shared_ptr<Texture2D> texture,
                                                std::string* error = nullptr);

  const AtlasRegion* find(std::string_view name) const;
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  int regionCount() const { return static_cast<int>(regions_.size()); }

 private:
  std::shared_ptr<Texture2D> texture_;
  std::map<std::string, AtlasRegion, std::less<>> regions_;
};

}  // namespace engine
