#pragma once
// Vertex data of UI graphics: what a graphic fills when it rebuilds, and what a canvas
// batches into its mesh.
//
//   mesh.clear();
//   mesh.addQuad({bl, tl, tr, br});        // triangles 0-1-2 and 2-3-0
//   mesh.addVertex(v); mesh.addTriangle(a, b, c);

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine::ui {

struct UiVertex {
  Vector3 position;
  Vector3 normal{0, 0, -1};
  Vector2 uv;
  Color32 color;
  friend bool operator==(const UiVertex& a, const UiVertex& b) {
    return a.position == b.position && a.normal == b.normal && a.uv == b.uv && a.color == b.color;
  }
};

// The indices up to indexEnd (from the previous section's end) draw with the graphic's
// texture number `texture` (Graphic::sectionTexture).
struct UiMeshSection {
  uint32_t indexEnd = 0;
  int texture = 0;
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiMeshSection> sections;  // none: every index draws with the main texture

  void clear() {
    vertices.clear();
    indices.clear();
    sections.clear();
  }
  // Ends a section of the indices added so far.
  void endSection(int texture) { sections.push_back({static_cast<uint32_t>(indices.size()), texture}); }
  uint32_t addVertex(const UiVertex& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void addTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
  // Corners bottom-left, top-left, top-right, bottom-right.
  void addQuad(const std::array<UiVertex, 4>& q) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), q.begin(), q.end());
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
};

}  // namespace engine::ui
