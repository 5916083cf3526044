#pragma once
// Sprites: named rectangles of a texture, and the atlases that hold them.
//
//   auto atlas = resources.load<SpriteAtlas>("ui/atlas/common");   // common.png + common.json
//   std::shared_ptr<Sprite> s = atlas->find("btn_yes");             // nullptr when absent
//   auto whole = Sprite::FromTexture(texture);                      // the whole picture
//
// Index (beside the PNG of the same path), rects in pixels from the bottom-left corner:
//   {"sprites": [{"name": "btn_yes", "rect": [x, y, w, h], "pivot": [0.5, 0.5],
//                 "border": [left, bottom, right, top]}], "pixelsPerUnit": 100}

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Rect.h"
#include "engine/core/Resources.h"
#include "engine/core/Vector4.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  Rect rect;                  // pixels
  Vector2 pivot{0.5f, 0.5f};  // fraction of the rect
  Vector4 border;             // pixels: left, bottom, right, top (for sliced drawing)
  float pixelsPerUnit = 100.0f;

  // The rect as texture coordinates.
  Rect uvRect() const;
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, std::string name = {});
};

class SpriteAtlas {
 public:
  static constexpr std::string_view kKind = "spriteatlas";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<SpriteAtlas> load(const ResourceFile& file, Resources& resources);

  std::shared_ptr<Sprite> find(std::string_view name) const;
  const std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& sprites() const { return sprites_; }
  std::shared_ptr<Texture2D> texture() const { return texture_; }

 private:
  std::shared_ptr<Texture2D> texture_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

// "atlas path" plus sprite name, or a texture path alone when the name is empty.
std::shared_ptr<Sprite> LoadSprite(Resources& resources, std::string_view atlas, std::string_view name);

}  // namespace engine::ui
