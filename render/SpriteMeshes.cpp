/*
 * Turns a sprite's pixel rect, pivot and sheet size into geometry: an upright card, a flat floor
 * mesh or a plain rectangular outline. Both mesh builders set vertices, uvs and triangles and then
 * call finish. FullRectOutline returns data in the form that SpriteToMeshFloor reads from the
 * sprite's outline.
 */
#include "render/SpriteMeshes.h"

namespace {

// 1 / size, or 0 for a sheet of unknown size, so its uvs collapse instead of dividing by zero.
float inverseOf(int size) { return size > 0 ? 1.0f / static_cast<float>(size) : 0.0f; }

// Must come after vertices, uvs and triangles are set, since the results are derived from them.
void finish(engine::Mesh& mesh) {
  mesh.RecalculateBounds();
  mesh.RecalculateNormals();
  mesh.RecalculateTangents();
}

}  // namespace

std::shared_ptr<engine::Mesh> SpriteToMesh(const Sprite& sprite) {
  const float k = yunit * 2.0f;
  const float w = sprite.rect.width, h = sprite.rect.height;
  const float px = sprite.pivot.x, py = sprite.pivot.y;
  // Distances are taken from the pivot, which becomes the mesh origin. A 100 x 200 pixel sprite
  // with pivot (50, 0) spans x from -1 to 1 and y from 0 to about 5.66, with the middle row at
  // 2.83.
  const float left = -px * 0.02f, right = (w - px) * 0.02f;
  const float top = (h - py) * k, middle = (h * 0.5f - py) * k, bottom = -py * k;
  const float iw = inverseOf(sprite.textureWidth), ih = inverseOf(sprite.textureHeight);
  const float u0 = sprite.rect.xMin() * iw, u1 = (sprite.rect.xMin() + w) * iw;
  const float vTop = (sprite.rect.yMin() + h) * ih, vMiddle = (sprite.rect.yMin() + h / 2) * ih;
  const float vBottom = sprite.rect.yMin() * ih;

  auto mesh = std::make_shared<engine::Mesh>(sprite.name);
  mesh->SetVertices({{left, top, 0},
                     {right, top, 0},
                     {left, middle, 0},
                     {right, middle, 0},
                     {left, bottom, 0},
                     {right, bottom, 0}});
  mesh->SetUVs(0, std::vector<engine::Vector4>{{u0, vTop, 0, 0},
                                               {u1, vTop, 0, 0},
                                               {u0, vMiddle, 0, 0},
                                               {u1, vMiddle, 0, 0},
                                               {u0, vBottom, 0, 0},
                                               {u1, vBottom, 0, 0}});
  const engine::Vector4 rowTop{0, 0, 0, 0}, rowBottom{0, 0, 0, 1};
  // For a height of 200 pixels the first value is about 2.83, half the card's own height, because
  // the card is built with yunit x 2.
  const engine::Vector4 rowMiddle{h * yunit, vBottom, vTop, 0.5f};
  mesh->SetUVs(1, std::vector<engine::Vector4>{rowTop, rowTop, rowMiddle, rowMiddle, rowBottom, rowBottom});
  // Two triangles for the upper half and two for the lower, sharing the middle row. All four run
  // clockwise with x right and y up.
  mesh->SetTriangles({0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}, 0);
  finish(*mesh);
  return mesh;
}

std::shared_ptr<engine::Mesh> SpriteToMeshFloor(const Sprite& sprite) {
  const SpriteOutline& outline = sprite.outline;
  std::vector<engine::Vector3> vertices;
  vertices.reserve(outline.vertices.size());
  for (engine::Vector2 v : outline.vertices) vertices.push_back({v.x, 0.0f, v.y});
  auto mesh = std::make_shared<engine::Mesh>();
  if (!mesh->SetVertices(std::move(vertices))) return mesh;  // too many vertices: logged, left empty
  // A uv list of another length than the vertices is left out, and the mesh is still built.
  if (outline.uvs.size() == outline.vertices.size()) mesh->SetUVs(0, outline.uvs);
  mesh->SetTriangles(outline.triangles, 0);  // an index outside the outline keeps the list empty
  finish(*mesh);
  return mesh;
}

SpriteOutline FullRectOutline(const Sprite& sprite) {
  // Zero or less falls back to 100, which avoids a division by zero. At 100, a 100 x 100 rect with
  // a centred pivot gets corners at -0.5 and 0.5.
  const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;
  const float w = sprite.rect.width, h = sprite.rect.height;
  const float iw = inverseOf(sprite.textureWidth), ih = inverseOf(sprite.textureHeight);
  SpriteOutline o;
  // Top-left, top-right, bottom-left, bottom-right, in pixels from the rect's corner.
  const engine::Vector2 corners[4] = {{0, h}, {w, h}, {0, 0}, {w, 0}};
  for (engine::Vector2 c : corners) {
    o.vertices.push_back({(c.x - sprite.pivot.x) / ppu, (c.y - sprite.pivot.y) / ppu});
    o.uvs.push_back({(sprite.rect.xMin() + c.x) * iw, (sprite.rect.yMin() + c.y) * ih});
  }
  // These indices rely on the order of the corners above.
  o.triangles = {0, 1, 2, 2, 1, 3};
  return o;
}
