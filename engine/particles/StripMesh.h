#pragma once
// A flat strip through a line of points, turned to face a viewing direction: two vertices
// per point, `widths[i]` apart, coloured `colors[i]`, with u = `u[i]` along and v 0 and 1
// across. Trails and lines build their meshes with it.
//
//   BuildStrip(mesh, points, widths, colors, u, camera.transform()->forward());
//
// Fewer than two points, lists of unequal length or more points than a mesh holds leave
// the mesh empty. A segment pointing straight at the viewer keeps the previous side.

#include <span>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

class Mesh;

void BuildStrip(Mesh& mesh, std::span<const Vector3> line, std::span<const float> widths,
                std::span<const Color> colors, std::span<const float> u, Vector3 view);

}  // namespace engine
