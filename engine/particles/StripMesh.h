#pragma once
// Flat strips: two vertices per point, joined by two triangles per segment (points i and
// i + 1 make 2i, 2i + 1, 2i + 2 and 2i + 3, 2i + 2, 2i + 1). Trails, lines and
// the game's trail makers build their meshes with it.
//
// Turned to face a viewing direction, around a centre line: the vertices `widths[i]` apart,
// coloured `colors[i]`, with u = `u[i]` along and v 0 and 1 across.
//
//   BuildStrip(mesh, points, widths, colors, u, camera.transform()->forward());
//
// Between two edges the caller lays out itself: vertex 2i is `first[i]`, 2i + 1 `second[i]`,
// both coloured `colors[i]`. The lists are kept in a StripEdges between builds, so a strip
// rebuilt every frame allocates nothing once grown.
//
//   edges.clear(); edges.add(base, tip, colour, {u0, 0}, {u1, 1}); ...; BuildStrip(mesh, edges);
//
// Fewer than two points, lists of unequal length or more points than a mesh holds leave the
// mesh empty. A segment pointing straight at the viewer keeps the previous side.

#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

struct StripEdges {
  std::vector<Vector3> first, second;
  std::vector<Color> colors;
  std::vector<Vector2> uvFirst, uvSecond;
  MeshGeometry scratch;  // traded with the mesh on each build

  void clear();
  void add(Vector3 a, Vector3 b, Color color, Vector2 uvA, Vector2 uvB);
  size_t size() const { return first.size(); }
};

void BuildStrip(Mesh& mesh, std::span<const Vector3> line, std::span<const float> widths,
                std::span<const Color> colors, std::span<const float> u, Vector3 view);
// The same, laying the edges out in `edges`: kept between builds, nothing allocates once grown.
void BuildStrip(Mesh& mesh, StripEdges& edges, std::span<const Vector3> line, std::span<const float> widths,
                std::span<const Color> colors, std::span<const float> u, Vector3 view);
// False (the mesh left empty) when the edges cannot make a strip.
bool BuildStrip(Mesh& mesh, StripEdges& edges);

}  // namespace engine
