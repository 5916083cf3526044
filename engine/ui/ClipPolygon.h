#pragma once
// Cuts UI triangles to mask rectangles, on the CPU.
//
//   std::vector<UiVertex> poly;
//   switch (clipTriangle(a, b, c, regions, poly)) {
//     case ClipResult::Inside:  ... keep the triangle as it is
//     case ClipResult::Outside: ... drop it
//     case ClipResult::Clipped: ... draw poly as a fan
//   }
//
// Each region is a rectangle in a mask's local plane, with the matrix from canvas space
// into that plane; uv and colour are interpolated along the cut edges.

#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {

struct ClipRegion {
  Matrix4x4 canvasToMask;
  Rect rect;
};

enum class ClipResult { Inside, Outside, Clipped };

ClipResult clipTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c,
                        const std::vector<ClipRegion>& regions, std::vector<UiVertex>& polygon);

}  // namespace engine::ui
