/*
 * Grows a random stroke on the work grid during construction, then branches from it. The
 * constructor draws segments through line, StrokeLineCells and PutPixel, which records the filled
 * cells, and picks two branch starts from them. Split builds further nodes at those starts, and
 * they draw themselves at once. The nodes share one grid and one random source, so the order of
 * construction and of random draws decides the result.
 */
#include "terrain/FractalNode.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "engine/core/Random.h"
#include "terrain/MapHandler.h"

int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

engine::Vector2 Turned(engine::Vector2 v, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// From (0, 0) to (3, 1) it plots (0, 0) twice, then (1, 0), (1, 1) and (2, 1). The extra cell
// before each minor step keeps the cells joined edge to edge.
void StrokeLineCells(int x1, int y1, int x2, int y2, const std::function<bool(int, int)>& plot) {
  const bool yMajor = std::abs(y2 - y1) > std::abs(x2 - x1);
  // (a, b): major and minor coordinates.
  int a1 = yMajor ? y1 : x1, b1 = yMajor ? x1 : y1, a2 = yMajor ? y2 : x2, b2 = yMajor ? x2 : y2;
  // A line given from high to low is walked from its far end, so a plot that refuses that end
  // stops it before any cell is filled.
  if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
  const int minorStep = b2 > b1 ? 1 : -1;
  const long long major = a2 - a1, minor = std::abs(b2 - b1);
  auto put = [&](int a, int b) { return yMajor ? plot(b, a) : plot(a, b); };
  int a = a1, b = b1;
  if (!put(a, b) || a == a2) return;
  long long e = 2 * minor - major;
  while (a < a2) {
    if (e >= 0) {
      if (!put(a, b)) return;
      b += minorStep;
      e += 2 * (minor - major);
    } else {
      e += 2 * minor;
    }
    if (!put(a, b)) return;
    ++a;
  }
}

FractalNode::FractalNode(MapHandler& grid, int width, int height, int sx, int sy, engine::Vector2 direction,
                         int strokeLength, engine::IRandom& random)
    : x(sx), y(sy), dir(direction), length(strokeLength), mapwidth(width), mapheight(height), map(grid),
      random_(random) {
  // Held at 1 or more because it divides the length. Length 64 with count 8 gives step 8 and, as
  // the loop runs count + 1 times, nine segments.
  const int count = std::max(1, random_.Range(1, length / 4));
  const int step = length / count;
  int cx = x, cy = y;
  engine::Vector2 v;
  for (int s = 0; s <= count; ++s) {
    v = dir * static_cast<float>(step);
    const int ex = cx + RoundHalfEven(v.x), ey = cy + RoundHalfEven(v.y);
    line(cx, cy, ex, ey);
    dir = Turned(dir, random_.Range(-5.0f, 5.0f));
    cx = ex;
    cy = ey;
  }
  // No cell landed on the grid, so both branches start at the stroke's start plus its last
  // segment.
  if (points.empty()) {
    toposx = {x + RoundHalfEven(v.x), x + RoundHalfEven(v.x)};
    toposy = {y + RoundHalfEven(v.y), y + RoundHalfEven(v.y)};
    return;
  }
  const int n = static_cast<int>(points.size());
  int i0 = random_.Range(n / 2, n - 1);
  if (i0 <= 2) i0 = n - 1;
  toposx[0] = points[static_cast<size_t>(i0)].x;
  toposy[0] = points[static_cast<size_t>(i0)].y;
  int i1 = random_.Range(0, n / 2);
  if (i1 <= 2) i1 = n - 1;
  toposx[1] = points[static_cast<size_t>(i1)].x;
  toposy[1] = points[static_cast<size_t>(i1)].y;
}

void FractalNode::Split() {
  const float a1 = random_.Range(25.0f, 50.0f);
  const float f1 = random_.Range(0.4f, 0.9f);
  if (!leftNode)
    leftNode = std::make_unique<FractalNode>(map, mapwidth, mapheight, toposx[0], toposy[0], Turned(dir, a1),
                                             static_cast<int>(f1 * static_cast<float>(length)), random_);
  // Drawn after a new left branch has used the random source, so moving it changes the layout.
  // Length 64 with a factor of 1.5 gives 96: a right branch can outgrow its parent.
  const float f2 = random_.Range(0.8f, 1.6f);
  if (!rightNode) {
    const float a2 = random_.Range(25.0f, 50.0f);
    rightNode = std::make_unique<FractalNode>(map, mapwidth, mapheight, toposx[1], toposy[1], Turned(dir, -a2),
                                              static_cast<int>(f2 * static_cast<float>(length)), random_);
  }
}

void FractalNode::line(int x1, int y1, int x2, int y2) {
  StrokeLineCells(x1, y1, x2, y2, [this](int px, int py) { return PutPixel(px, py); });
}

bool FractalNode::PutPixel(int px, int py) {
  // Tests the node's own size and the grid's, since they are given separately and at() checks no
  // bounds.
  if (px < 0 || py < 0 || px >= mapwidth || py >= mapheight || px >= map.MapWidth || py >= map.MapHeight) return false;
  map.at(px, py) = 2;
  points.emplace_back(px, py);
  return true;
}

int FractalNode::GetPixel(int px, int py) const {
  if (px < 0 || py < 0 || px >= mapwidth || py >= mapheight || px >= map.MapWidth || py >= map.MapHeight) return 0;
  return map.at(px, py) > 0 ? 1 : 0;
}
