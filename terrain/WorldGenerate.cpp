// The tile world's random terrain: land patches from a space partition, ellipses, branching
// strokes grown out of the land and one long stroke, set as corners; then scattered sand.

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "terrain/BSPNode.h"
#include "terrain/FractalNode.h"
#include "terrain/MapHandler.h"
#include "terrain/World.h"

// Walks down to the nodes that lack a child and cuts each once. Children made in this pass are not
// entered until the next call, so repeated calls deepen the tree level by level.
void World::split(BSPNode& node) {
  if (!node.leftNode || !node.rightNode) {
    node.cut();
    return;
  }
  split(*node.leftNode);
  split(*node.rightNode);
}

void World::split(FractalNode& node) {
  if (!node.leftNode || !node.rightNode) {
    node.Split();
    return;
  }
  split(*node.leftNode);
  split(*node.rightNode);
}

// Every node sprays its own rectangle before its children do, so a cell covered at several depths
// gets a draw from each of them.
void World::PathDepth(BSPNode& node, MapHandler& grid, int MaxRate) {
  // The bias moves the pass mark from 20 to 80. At MaxRate 30 that fills the whole rectangle; at
  // 1000 it only makes the scatter denser.
  const int bias = random().Range(0, 200) < 20 ? 60 : 0;
  for (int r = node.y; r < node.y + node.height; ++r)
    for (int c = node.x; c < node.x + node.width; ++c)
      if (random().Range(0, MaxRate) - bias < 20) setpixel(grid, c, r, 1);
  if (node.leftNode) PathDepth(*node.leftNode, grid, MaxRate);
  if (node.rightNode) PathDepth(*node.rightNode, grid, MaxRate);
}

// The grid's y is the world's z. Cells outside are dropped silently, which lets ellipses and lines
// run over the border.
void World::setpixel(MapHandler& grid, int x, int y, int col) {
  if (x < 0 || y < 0 || x >= worldX || y >= worldZ || x >= grid.MapWidth || y >= grid.MapHeight) return;
  grid.at(x, y) = col;
}

// Writes 0, so it clears cells rather than setting land.
void World::line(MapHandler& grid, int x1, int y1, int x2, int y2) {
  StrokeLineCells(x1, y1, x2, y2, [&](int x, int y) {
    setpixel(grid, x, y, 0);
    return true;  // cells off the world are skipped, not an end
  });
}

// Midpoint ellipse, filled with horizontal spans mirrored about yc. A span is half open: x = 3
// sets xc - 3 to xc + 2, and x = 0 sets nothing.
void World::midPointEllipse(MapHandler& grid, int xc, int yc, int rxi, int ryi, int color) {
  const float rx = static_cast<float>(rxi), ry = static_cast<float>(ryi);
  const float rx2 = rx * rx, ry2 = ry * ry;
  auto spans = [&](float x, float y) {
    const int xi = static_cast<int>(x), yi = static_cast<int>(y);
    for (int c = xc - xi; c < xc + xi; ++c) {
      setpixel(grid, c, yc + yi, color);
      setpixel(grid, c, yc - yi, color);
    }
  };
  float x = 0, y = ry, dx = 0, dy = 2 * rx2 * ry;
  float p1 = ry2 - rx2 * ry + 0.25f * rx2;
  // dx and dy hold 2 * ry2 * x and 2 * rx2 * y. While dx is smaller the outline is flat, so x
  // advances each step and y drops only when the midpoint is not inside.
  while (dx < dy) {
    spans(x, y);
    x += 1;
    dx += 2 * ry2;
    if (p1 < 0) {
      p1 += dx + ry2;
    } else {
      y -= 1;
      dy -= 2 * rx2;
      p1 += dx - dy + ry2;
    }
  }
  float p2 = ry2 * (x + 0.5f) * (x + 0.5f) + rx2 * (y - 1) * (y - 1) - rx2 * ry2;
  // On the steep part y drops each step instead, down to and including the centre row.
  while (y >= 0) {
    spans(x, y);
    y -= 1;
    dy -= 2 * rx2;
    if (p2 > 0) {
      p2 += rx2 - dy;
    } else {
      x += 1;
      dx += 2 * ry2;
      p2 += dx - dy + rx2;
    }
  }
}

void World::generateterrain() {
  const int X = worldX, Z = worldZ;
  if (data.empty() || transData.empty() || sandtransData.empty()) {
    engine::log::error("tile world: generating needs the world's grids (initdata or a loaded file) first");
    return;
  }
  engine::IRandom& rng = random();
  MapHandler grid(X, Z);
  BSPNode root(rng);
  root.setCube(0, 0, X, Z);

  const int passes = rng.Range(15, 24);
  for (int i = 0; i < passes; ++i) split(root);
  PathDepth(root, grid, 30);

  for (int i = 0; i < passes; ++i) {
    const int oz = rng.Range(-(Z / 8), Z / 6), ry = rng.Range(Z / 8, Z / 6);
    const int ox = rng.Range(-(X / 8), X / 6), rx = rng.Range(X / 8, X / 6);
    midPointEllipse(grid, X / 2 + ox, Z / 2 + oz, rx, ry, 1);
  }

  // The outermost cells are left out so that the eight neighbour reads stay inside the grid.
  for (int i = 1; i <= X - 2; ++i)
    for (int j = 1; j <= Z - 2; ++j) {
      if (grid.at(i, j) != 0) continue;
      int around = 0;
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dz) around += grid.at(i + dx, j + dz);
      // The neighbour test comes first, so only empty cells touching land use up a random draw
      // here; swapping the two would change the sequence of later draws.
      if (around <= 0 || rng.Range(0, 1000) >= 30) continue;
      const int length = rng.Range(4, 16);
      const float dirX = rng.Range(-1.0f, 1.0f), dirY = rng.Range(-1.0f, 1.0f);
      FractalNode stroke(grid, X, Z, i, j, {dirX, dirY}, length, rng);
      const int growth = rng.Range(2, 8);
      for (int k = 0; k < growth; ++k) split(stroke);
    }

  FractalNode longStroke(grid, X, Z, 0, 0, {1, 0}, 2 * X, rng);
  const int growth = rng.Range(2, 8);
  for (int k = 0; k < growth; ++k) split(longStroke);

  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Z; ++j)
      if (grid.at(i, j) != 0) {
        settransblock(i, 0, j, 1);
        // The grid is used again for sand, so the land marks must be gone before the second
        // PathDepth.
        grid.at(i, j) = 0;
      }

  const int more = rng.Range(64, 128);
  for (int i = 0; i < more; ++i) split(root);
  PathDepth(root, grid, 1000);

  for (int i = 0; i < X; ++i)
    for (int j = 0; j < Z; ++j)
      if (grid.at(i, j) > 0) setsandtransblock(i, 0, j, 1);
}
