#pragma once
// From an outline's points to its finished mesh, and from a floor piece's sprite to its
// quads; what the authoring components run when an outline or a floor piece is rebuilt.
//
//   outline::FloorQuads floor = outline::MakeFloorQuads(sprite.rect, {texW, texH});
//   auto mesh = outline::GenerateOutlineMesh(points, thumbHeight, settings, pivot, floor.collider);
//   if (mesh) outline::ApplyMesh(*mesh, meshObject, material);      // then modelobject::saveMeshModel
//
// With a thumb height the outline becomes walls and a roof, without one a floor. The built
// mesh is stretched along x (isScaleToZ: by zunit / 0.01), turned by yangle degrees about
// y, and with isFlip every triangle's winding is reversed. Nothing is built (and an earlier
// mesh is left as it was, never transformed twice) for too few points or no triangle.

#include <memory>
#include <optional>
#include <span>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "tools/outline/Polygon.h"
#include "tools/outline/TextureRays.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace outline {

struct OutlineSettings {
  bool isFlip = false;
  bool isScaleToZ = false;
  float yangle = 0.0f;  // degrees about y
  float topscale = 1.0f;
};

std::optional<OutlineMesh> GenerateOutlineMesh(std::span<const EdgePoint> points, std::optional<float> thumbHeight,
                                               const OutlineSettings& settings, engine::Vector3 pivot,
                                               const TextureRays& rays);

// Where the thumb goes: over the points' mean in x and z, snapped, at its own y; nothing
// without points (it stays where it is).
std::optional<engine::Vector3> ThumbPosition(std::span<const EdgePoint> points, float thumbY);

// The visible quad is the sprite's rectangle with its lower-left corner at the origin; the
// collider quad reaches half a texture beyond it on every side, so texture rays from walls
// leaning out of the sprite still land on the texture.
struct FloorQuads {
  OutlineMesh visible;
  OutlineMesh colliderMesh;
  TexturedMeshRays collider;
};
FloorQuads MakeFloorQuads(engine::Rect spriteRect, engine::Vector2 textureSize);

// Gives the object a mesh renderer showing the mesh with that material. False (logged) when
// the mesh has more vertices than a mesh holds; the object keeps its old mesh then.
bool ApplyMesh(const OutlineMesh& mesh, engine::GameObject* object, std::shared_ptr<engine::Material> material);

}  // namespace outline
