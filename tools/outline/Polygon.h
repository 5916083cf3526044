#pragma once
// Outline geometry: winding, segment crossing, ear clipping, and the floor, wall and roof
// meshes built from an outline with texture coordinates read from the painted background.
//
//   outline::TexturedMeshRays rays = ...;             // the background's quad
//   std::optional<outline::OutlineMesh> floor = outline::Polygon::makeMesh(points, pivot, rays);
//   if (!floor) ...                                   // too few points, or no ear found
//
// Ground plane x/z, y up; the view looks along viewDirection (the game's 45 degree angle).
// The ear clipper tests each side of a candidate against every outline edge only (no
// point-in-triangle test), so a pass costs up to n^3; outlines are hand-drawn and small.
// Outlines over 65,536 points are refused (logged): the edge list holds 16-bit indices.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "tools/outline/EdgePoint.h"
#include "tools/outline/TextureRays.h"

namespace outline {

// Vertices, one texture coordinate each, three indices per triangle.
struct OutlineMesh {
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<int32_t> triangles;
};

// A mesh whose vertices are relative to position (where its object is placed).
struct PlacedMesh {
  OutlineMesh mesh;
  engine::Vector3 position;
};

class Polygon {
 public:
  static constexpr engine::Vector3 viewDirection{0.0f, -0.7071068f, 0.7071068f};
  static constexpr float rayDistance = 1000.0f;
  static constexpr size_t maxPoints = 65536;

  // Sum of (x(i+1) - x(i)) * (z(i) + z(i+1)) around the ring is >= 0 (empty: true).
  static bool isClockwise(std::span<const EdgePoint> points);
  static bool isClockwise(std::span<const engine::Vector3> points);
  static bool isClockwise(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c);

  // x/z crossing of AP1-AP2 with BP1-BP2; touching at an end counts, a shared first point
  // and parallel segments do not. ip gets y = 0.
  static bool GetIntersectPoint(engine::Vector3 AP1, engine::Vector3 AP2, engine::Vector3 BP1,
                                engine::Vector3 BP2, engine::Vector3& ip);
  // V[a]-V[b] crosses no outline edge of E (closing edge included); touching an edge's end
  // is allowed. False for indices outside V.
  static bool checkIntersect(std::span<const uint16_t> E, int32_t a, int32_t b, std::span<const EdgePoint> V);
  // The same over consecutive pairs only, without the closing edge.
  static bool checkIntersect(std::span<const uint16_t> E, int32_t a, int32_t b,
                             std::span<const engine::Vector3> V);
  static bool checkVertex(engine::Vector2 a, engine::Vector2 b);
  // First visible position at or after currentIndex, cyclic; -1 when none.
  static int32_t getvisiblepoint(std::span<const endpoint> scan, int32_t currentIndex);
  static int32_t getVisibleEndPoint(std::span<const endpoint> scan);

  // The ground projection: p moved along viewDirection down to y = 0.
  static engine::Vector3 groundProjection(engine::Vector3 p);

  // Floor over the ground projections; vertices at the points' own positions - pivot.
  static std::optional<OutlineMesh> makeMesh(std::span<const EdgePoint> outline, engine::Vector3 pivot,
                                             const TextureRays& rays);
  // Roof (first n vertices), then wall bottoms and tops, pivot-relative; topscale scales the
  // top about the pivot, height included.
  static std::optional<OutlineMesh> makeWallNRoofMesh(std::span<const EdgePoint> outline, float height,
                                                      float topscale, engine::Vector3 pivot,
                                                      const TextureRays& rays);
  // Raises the given points (upflag: straight up; else along the view until y grew by
  // height) and builds the roof around their mean, texture coordinates (0, 0).
  static std::optional<PlacedMesh> makeRoofMesh(std::vector<EdgePoint>& outline, int32_t floorCount,
                                                float height, bool upflag);
  // Walls on every edge, the closing one included, top scaled about the centroid. With
  // relativeToCentre the vertices are relative to the centroid (the position); otherwise
  // they keep world positions and the position is the origin.
  static std::optional<PlacedMesh> makeWallMesh(std::span<const EdgePoint> outline, float height, float topscale,
                                                const TextureRays& rays, bool relativeToCentre);
  // Triangle corners; empty when nothing is built.
  static std::vector<engine::Vector3> makeWall(std::span<const EdgePoint> outline, float height);
  static std::vector<engine::Vector3> makePoygon(std::span<const EdgePoint> outline);
  static std::vector<engine::Vector3> makePoygonfromunderplane(std::span<const EdgePoint> outline);
  static std::vector<engine::Vector3> makePoygonfromunderplane(std::span<const EdgePoint> outline,
                                                               std::span<const engine::Vector2> ignored);

  // One ear-clipping pass over V (x and z): triangle indices into V, empty when none.
  // restartAtCurrent: after an ear the scan goes on at the same position rather than at C.
  static std::vector<int32_t> earClip(std::span<const engine::Vector3> V, bool restartAtCurrent = false);

  // A triangulation with the order of the pass it used: order[i] is the outline index of
  // vertex i, triangles index vertices.
  struct Triangulation {
    std::vector<int32_t> order;
    std::vector<int32_t> triangles;
  };
  // First pass in drawing order (clockwise) or p0, pn-1 .. p1; when it finds nothing, a
  // second pass in the other order. Nothing when neither finds a triangle.
  static std::optional<Triangulation> triangulate(std::span<const engine::Vector3> points);
};

}  // namespace outline
