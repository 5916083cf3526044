#pragma once
// The ring of barricades a boss fight closes round the middle of the view: where it stands,
// its inner bounds, and its wall cells with their open-edge masks and merged runs.
//
//   BossArena a = BossArena::build(10, 20, viewCentre, limits);
//   for (std::unique_ptr<barricade>& b : a.barricades) units.insertActor(std::move(b));
//   arena.barricadeLeft = a.left; ...
//
// A cell is 1.21 units along x and 1.174 along z. The ring is laid row 0, the last row,
// column 0, the last column; a cell beyond an enabled ground limit stays empty, so a wall of
// the ground stands in for that side. Each wall cell's `mask` holds its open edges (1 left,
// 2 right, 4 previous row, 8 next row); a straight run of one open edge is kept by its first
// cell, whose `width` (bits 8 and 4, cells to the right) or `height` (bits 1 and 2, cells in
// later rows) counts the rest of the run, which lose that bit.

#include <cstdint>
#include <memory>
#include <vector>

#include "actors/ActorStage.h"
#include "actors/barricade.h"
#include "engine/core/Vector3.h"

struct BossArena {
  static constexpr float kCellX = 1.21f;
  static constexpr float kCellZ = 1.174f;

  // The arena of `width` x `height` cells round the view's centre on the ground, moved
  // between the ground's walls where it has them.
  static BossArena build(int32_t width, int32_t height, engine::Vector3 viewCentre,
                         const WorldLimits& limits);
  // True unless (x, z) lies beyond an enabled limit of the ground.
  static bool visible(const WorldLimits& limits, float x, float z);

  int32_t width = 0;
  int32_t height = 0;
  float cx = 0.0f, cz = 0.0f;  // where the boss appears
  float x0 = 0.0f, z0 = 0.0f;  // cell (0, 0)
  // Inner bounds; `top` is the smaller z.
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  // In the order they were laid, for the registry.
  std::vector<std::unique_ptr<barricade>> barricades;
  // Row-major (r * width + c), nullptr for an empty cell; points into `barricades`' objects.
  std::vector<barricade*> cells;

  barricade* at(int32_t r, int32_t c) const { return cells[static_cast<size_t>(r * width + c)]; }
};
