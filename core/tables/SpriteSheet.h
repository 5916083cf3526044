#pragma once
// A sprite sheet: one PNG and a JSON index of named sprites on it.
//
//   auto sheet = SpriteSheet::fromJson(*resources.loadJson("ui/icons/icons"), "ui/icons/icons", &problems);
//   SpriteDictionary icons;
//   sheet.addTo(icons);                         // name -> sprite, sheet order
//   const SpriteInfo* s = icons.find("icon_sword");   // nullptr when the sheet has none
//
// Index form (beside the PNG of the same path):
//   {"width": 256, "height": 256, "pixelsPerUnit": 100,
//    "sprites": [{"name": "sword", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "border": [l, b, r, t]}]}
// Rects are in pixels with the origin at the image's bottom-left corner (as textures are);
// pivot is a fraction of the rect; border (pixels, for sliced drawing) defaults to 0.

#include <string>
#include <vector>

#include "core/tables/OrderedMap.h"
#include "engine/core/Json.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"

struct SpriteInfo {
  std::string name;
  std::string sheet;  // resource path of the sheet's image
  engine::Rect rect;
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector4 border;  // left, bottom, right, top
  float pixelsPerUnit = 100.0f;
};

using SpriteDictionary = SOTable::OrderedMap<std::string, SpriteInfo>;

struct SpriteSheet {
  std::string path;
  int width = 0;
  int height = 0;
  float pixelsPerUnit = 100.0f;
  std::vector<SpriteInfo> sprites;

  // Reads an index; bad sprites (a number a float cannot hold included) are listed in
  // problems and left out. A pixelsPerUnit that is not a positive float is listed; 100 is used.
  static SpriteSheet fromJson(const engine::Json& json, const std::string& path,
                              std::vector<std::string>* problems);

  // Adds every sprite under its name, in sheet order. A name that is already present
  // keeps its first sprite; the later one is listed in problems.
  void addTo(SpriteDictionary& dictionary, std::vector<std::string>* problems) const;
};
