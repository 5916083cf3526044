#pragma once
// A branching stroke of the terrain generator: drawn on the work grid as it is made, in
// count + 1 straight segments that each turn a little; Split grows two branches from cells
// of the stroke, turned 25 to 50 degrees either way.
//
//   FractalNode stroke(grid, 32, 32, 0, 0, {1, 0}, 64, random);   // drawn now
//   stroke.Split();                                               // both branches drawn

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Point.h"
#include "engine/core/Vector2.h"

class MapHandler;
namespace engine {
class IRandom;
}

class FractalNode {
 public:
  FractalNode(MapHandler& map, int width, int height, int x, int y, engine::Vector2 dir, int length,
              engine::IRandom& random);

  int x = 0, y = 0;
  engine::Vector2 dir;
  std::vector<Point> points;  // every cell filled, in order, repeats included
  int length = 0;
  std::unique_ptr<FractalNode> leftNode, rightNode;
  int mapwidth = 0, mapheight = 0;
  MapHandler& map;
  std::array<int, 2> toposx{-1, -1}, toposy{-1, -1};  // branch starts: [0] left, [1] right

  void Split();
  void line(int x1, int y1, int x2, int y2);
  bool PutPixel(int px, int py);
  int GetPixel(int px, int py) const;
  static bool vieiblePixel(int, int) { return true; }

 private:
  engine::IRandom& random_;
};

// The cells of the stroke line from (x1, y1) towards (x2, y2): 4-connected, run towards the
// larger major coordinate, the end's major coordinate not reached. `plot` returning false stops it.
void StrokeLineCells(int x1, int y1, int x2, int y2, const std::function<bool(int, int)>& plot);
// The vector turned by `degrees`.
engine::Vector2 Turned(engine::Vector2 v, float degrees);
// Nearest whole number, halves to the even one.
int RoundHalfEven(float v);
