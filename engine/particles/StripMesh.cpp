#include "engine/particles/StripMesh.h"

#include <algorithm>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

void BuildStrip(Mesh& mesh, std::span<const Vector3> line, std::span<const float> widths,
                std::span<const Color> colors, std::span<const float> u, Vector3 view) {
  mesh.Clear();
  const size_t n = line.size();
  if (n < 2 || n * 2 > static_cast<size_t>(Mesh::MaxVertices)) return;
  if (widths.size() != n || colors.size() != n || u.size() != n) return;
  std::vector<Vector3> vertices;
  std::vector<Color> vertexColors;
  std::vector<Vector2> uvs;
  std::vector<uint16_t> triangles;
  Vector3 side = Vector3::right();
  for (size_t i = 0; i < n; ++i) {
    Vector3 along = line[std::min(i + 1, n - 1)] - line[i == 0 ? 0 : i - 1];
    Vector3 s = Vector3::Cross(along, view).normalized();
    if (s.sqrMagnitude() > 0.0f) side = s;  // moving straight at the camera: keep the last side
    const float w = widths[i];
    vertices.push_back(line[i] - side * (w * 0.5f));
    vertices.push_back(line[i] + side * (w * 0.5f));
    vertexColors.push_back(colors[i]);
    vertexColors.push_back(colors[i]);
    uvs.push_back({u[i], 0});
    uvs.push_back({u[i], 1});
    if (i + 1 < n) {
      auto a = static_cast<uint16_t>(2 * i);
      triangles.insert(triangles.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2),
                                         static_cast<uint16_t>(a + 2), static_cast<uint16_t>(a + 1),
                                         static_cast<uint16_t>(a + 3)});
    }
  }
  mesh.SetVertices(std::move(vertices));
  mesh.SetColors(std::move(vertexColors));
  mesh.SetUVs(0, uvs);
  mesh.SetTriangles(std::move(triangles), 0);
  mesh.RecalculateBounds();
}

}  // namespace engine
