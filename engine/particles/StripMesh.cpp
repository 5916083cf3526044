/*
 * Builds flat strip meshes from pairs of edge points. The centre-line overloads work out a
 * sideways direction at each point, lay the two edges into a StripEdges and hand it to the edge
 * overload, which writes vertices and indices. Geometry is then swapped with the mesh instead of
 * copied, so the buffers move back and forth between the two from build to build.
 */
#include "engine/particles/StripMesh.h"

#include <algorithm>

namespace engine {

void StripEdges::clear() {
  first.clear();
  second.clear();
  colors.clear();
  uvFirst.clear();
  uvSecond.clear();
}

void StripEdges::add(Vector3 a, Vector3 b, Color color, Vector2 uvA, Vector2 uvB) {
  first.push_back(a);
  second.push_back(b);
  colors.push_back(color);
  uvFirst.push_back(uvA);
  uvSecond.push_back(uvB);
}

bool BuildStrip(Mesh& mesh, StripEdges& edges) {
  const size_t n = edges.first.size();
  // The vertex limit is tested before any index is made, since indices are narrowed to 16 bits
  // below.
  if (n < 2 || n * 2 > static_cast<size_t>(Mesh::MaxVertices) || edges.second.size() != n ||
      edges.colors.size() != n || edges.uvFirst.size() != n || edges.uvSecond.size() != n) {
    mesh.Clear();
    return false;
  }
  MeshGeometry& g = edges.scratch;
  // After an earlier swap these buffers can hold the mesh's former contents, including normals and
  // tangents that this build never fills.
  g.vertices.clear();
  g.normals.clear();
  g.tangents.clear();
  g.colors.clear();
  g.uv0.clear();
  g.uv1.clear();
  g.submeshes.resize(1);
  std::vector<uint16_t>& triangles = g.submeshes[0];
  triangles.clear();
  for (size_t i = 0; i < n; ++i) {
    g.vertices.push_back(edges.first[i]);
    g.vertices.push_back(edges.second[i]);
    g.colors.push_back(edges.colors[i]);
    g.colors.push_back(edges.colors[i]);
    g.uv0.push_back({edges.uvFirst[i].x, edges.uvFirst[i].y, 0, 0});
    g.uv0.push_back({edges.uvSecond[i].x, edges.uvSecond[i].y, 0, 0});
    if (i + 1 < n) {
      auto a = static_cast<uint16_t>(2 * i);
      // For i = 1, a is 2 and the triangles are 2, 3, 4 and 5, 4, 3; starting the second from the
      // far corner gives both the same winding.
      triangles.insert(triangles.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2),
                                         static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 2),
                                         static_cast<uint16_t>(a + 1)});
    }
  }
  if (!mesh.SwapGeometry(g)) {
    mesh.Clear();
    return false;
  }
  mesh.RecalculateBounds();
  return true;
}

void BuildStrip(Mesh& mesh, std::span<const Vector3> line, std::span<const float> widths,
                std::span<const Color> colors, std::span<const float> u, Vector3 view) {
  StripEdges edges;
  BuildStrip(mesh, edges, line, widths, colors, u, view);
}

void BuildStrip(Mesh& mesh, StripEdges& edges, std::span<const Vector3> line, std::span<const float> widths,
                std::span<const Color> colors, std::span<const float> u, Vector3 view) {
  const size_t n = line.size();
  if (n < 2 || n * 2 > static_cast<size_t>(Mesh::MaxVertices) || widths.size() != n || colors.size() != n ||
      u.size() != n) {
    mesh.Clear();
    return;
  }
  edges.clear();
  Vector3 side = Vector3::right();
  for (size_t i = 0; i < n; ++i) {
    // Inner points take the direction between their two neighbours, which smooths corners; the
    // ends use their single segment. Points at x = 0, 1, 3 give 1, 3 and 2.
    Vector3 along = line[std::min(i + 1, n - 1)] - line[i == 0 ? 0 : i - 1];
    Vector3 s = Vector3::Cross(along, view).normalized();
    if (s.sqrMagnitude() > 0.0f) side = s;  // moving straight at the camera: keep the last side
    const float w = widths[i];
    edges.add(line[i] - side * (w * 0.5f), line[i] + side * (w * 0.5f), colors[i], {u[i], 0}, {u[i], 1});
  }
  BuildStrip(mesh, edges);
}

}  // namespace engine
