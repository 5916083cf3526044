#pragma once
// Rays into the painted background: where a ray meets it and the texture coordinate there.
// The mesh builders read their texture coordinates through this, so they run without physics.
//
//   outline::TexturedMeshRays rays;
//   rays.addQuad({-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1},   // corners, as a floor quad
//                {0, 1}, {1, 1}, {0, 0}, {1, 0});                  // their texture coordinates
//   if (auto hit = rays.Raycast(origin, direction, 1000.0f)) use(hit->uv);
//
// An implementation reports the nearest hit within maxDistance on whatever it holds enabled.

#include <optional>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace outline {

struct RayHit {
  engine::Vector3 point;
  engine::Vector2 uv;
};

class TextureRays {
 public:
  virtual ~TextureRays() = default;
  virtual std::optional<RayHit> Raycast(engine::Vector3 origin, engine::Vector3 direction,
                                        float maxDistance) const = 0;
};

// Rays that hit nothing: every builder then gets (0, 0) everywhere.
class NoTextureRays final : public TextureRays {
 public:
  std::optional<RayHit> Raycast(engine::Vector3, engine::Vector3, float) const override { return {}; }
};

// Textured triangles hit from either side; the texture coordinate is interpolated
// barycentrically over the hit triangle.
class TexturedMeshRays final : public TextureRays {
 public:
  struct Triangle {
    engine::Vector3 p[3];
    engine::Vector2 uv[3];
  };

  void addTriangle(const Triangle& t) { triangles_.push_back(t); }
  // The quad (0, 1, 2) and (2, 1, 3), the way floor quads are laid out.
  void addQuad(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
               engine::Vector2 uv0, engine::Vector2 uv1, engine::Vector2 uv2, engine::Vector2 uv3);
  void clear() { triangles_.clear(); }
  bool empty() const { return triangles_.empty(); }

  std::optional<RayHit> Raycast(engine::Vector3 origin, engine::Vector3 direction,
                                float maxDistance) const override;

 private:
  std::vector<Triangle> triangles_;
};

}  // namespace outline
