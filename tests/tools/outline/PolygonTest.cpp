/*
 * Checks the geometry behind outlines: winding, segment crossing, ear clipping, and the floor,
 * roof and wall meshes built from them. Outlines are rings of points seen from above in x and z,
 * and triangulate reorders a counter-clockwise ring before clipping it. Texture coordinates come
 * from rays into a mesh: groundQuad gives a linear mapping that expectedUv repeats by hand, and
 * NoTextureRays leaves zeros. The mesh builders return optionals, empty when the outline is
 * refused, so tests assert on them before indexing.
 */
#include "tools/outline/Polygon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

using engine::Vector2;
using engine::Vector3;
using outline::EdgePoint;
using outline::Polygon;

namespace {

// Points given as (x, z) on the ground.
std::vector<Vector3> ground(std::initializer_list<Vector2> xz) {
  std::vector<Vector3> out;
  for (Vector2 p : xz) out.emplace_back(p.x, 0.0f, p.y);
  return out;
}

std::vector<EdgePoint> edges(const std::vector<Vector3>& pts) {
  std::vector<EdgePoint> out;
  for (Vector3 p : pts) out.emplace_back(p);
  return out;
}

// Triangles as their corners' (x, z), to compare against hand-worked cuts.
std::vector<std::vector<Vector2>> cornersOf(const std::vector<Vector3>& V, const std::vector<int32_t>& tris) {
  std::vector<std::vector<Vector2>> out;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    std::vector<Vector2> t;
    for (size_t k = 0; k < 3; ++k) t.emplace_back(V[tris[i + k]].x, V[tris[i + k]].z);
    out.push_back(t);
  }
  return out;
}

// Clockwise by isClockwise's rule, starting at the origin. Expected triangles and vertex positions
// in the tests depend on this start and direction.
const std::vector<Vector3> kSquare = ground({{0, 0}, {0, 1}, {1, 1}, {1, 0}});

// A floor quad from (-5, -5) to (5, 5) whose texture coordinate is ((x + 5) / 10, (z + 5) / 10).
outline::TexturedMeshRays groundQuad() {
  // Corners go far left, far right, near left, near right, and the four coordinates follow in the
  // same order.
  outline::TexturedMeshRays rays;
  rays.addQuad({-5, 0, 5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, -5}, {0, 1}, {1, 1}, {0, 0}, {1, 0});
  return rays;
}

Vector2 expectedUv(Vector3 groundPoint) { return {(groundPoint.x + 5) / 10, (groundPoint.z + 5) / 10}; }

}  // namespace

TEST(PolygonWinding, RingAndTripleSums) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    bool clockwise;
  } cases[] = {
      {"square in drawing order", kSquare, true},
      {"square reversed", ground({{1, 0}, {1, 1}, {0, 1}, {0, 0}}), false},
      {"collinear: sum zero counts as clockwise", ground({{0, 0}, {1, 1}, {2, 2}}), true},
      {"empty", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Polygon::isClockwise(std::span<const Vector3>(c.points)), c.clockwise);
    std::vector<EdgePoint> e = edges(c.points);
    EXPECT_EQ(Polygon::isClockwise(std::span<const EdgePoint>(e)), c.clockwise);
    // The triple overload needs exactly three points, so here it gets the collinear case.
    if (c.points.size() == 3) {
      EXPECT_EQ(Polygon::isClockwise(c.points[0], c.points[1], c.points[2]), c.clockwise);
    }
  }
}

TEST(PolygonIntersect, SegmentCases) {
  // Pairs are (x, z). A first segment that ends inside the second counts as a crossing, but two
  // segments that begin at the same point do not, so edges leaving one corner do not block each
  // other.
  struct Case {
    const char* name;
    Vector2 a1, a2, b1, b2;
    bool crosses;
    Vector2 at;
  } cases[] = {
      {"plain crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
      {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},
      {"shared first point", {0, 0}, {2, 0}, {0, 0}, {0, 2}, false, {}},
      {"meets at the end of one", {0, 0}, {2, 0}, {2, -1}, {2, 1}, true, {2, 0}},
      {"apart", {0, 0}, {1, 0}, {3, -1}, {3, 1}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no case expects, so a result left unwritten shows up.
    Vector3 ip(9, 9, 9);
    // The first segment lies at height 5 and the second at 0, yet the point must come back at
    // height 0: the crossing is found from x and z.
    bool got = Polygon::GetIntersectPoint({c.a1.x, 5, c.a1.y}, {c.a2.x, 5, c.a2.y}, {c.b1.x, 0, c.b1.y},
                                          {c.b2.x, 0, c.b2.y}, ip);
    EXPECT_EQ(got, c.crosses);
    if (c.crosses) {
      EXPECT_FLOAT_EQ(ip.x, c.at.x);
      EXPECT_FLOAT_EQ(ip.y, 0.0f);
      EXPECT_FLOAT_EQ(ip.z, c.at.y);
    }
  }
}

TEST(PolygonIntersect, SideTestAllowsTouchingButNotCrossing) {
  std::vector<EdgePoint> square = edges(kSquare);
  // E lists point indices and is the identity here, so a position in E and the point's number are
  // the same value.
  std::vector<uint16_t> E{0, 1, 2, 3};
  EXPECT_TRUE(Polygon::checkIntersect(E, 0, 2, std::span<const EdgePoint>(square)));   // diagonal
  EXPECT_TRUE(Polygon::checkIntersect(E, 0, 1, std::span<const EdgePoint>(square)));   // an edge itself
  // A bow tie: its first and third edges cross, so its own edge 0-1 is refused.
  std::vector<EdgePoint> bow = edges(ground({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));
  EXPECT_FALSE(Polygon::checkIntersect(E, 0, 1, std::span<const EdgePoint>(bow)));
  // Indices outside the points are refused rather than read.
  EXPECT_FALSE(Polygon::checkIntersect(E, 0, 7, std::span<const EdgePoint>(square)));
  EXPECT_FALSE(Polygon::checkIntersect(E, -1, 2, std::span<const EdgePoint>(square)));
  std::vector<uint16_t> outside{0, 1, 9};
  EXPECT_FALSE(Polygon::checkIntersect(outside, 0, 2, std::span<const EdgePoint>(square)));
}

TEST(PolygonScan, VisiblePointsWrapAround) {
  // The first field equals the entry's position. A search from 0 passes the hidden entry and gives
  // 1; one from 4 starts over at the front and also gives 1.
  std::vector<outline::endpoint> scan{{0, false}, {1, true}, {2, false}, {3, true}};
  EXPECT_EQ(Polygon::getvisiblepoint(scan, 0), 1);
  EXPECT_EQ(Polygon::getvisiblepoint(scan, 2), 3);
  EXPECT_EQ(Polygon::getvisiblepoint(scan, 4), 1);  // past the end wraps
  EXPECT_EQ(Polygon::getVisibleEndPoint(scan), 2);
  // With nothing visible the wrapping search must still end and give -1, as it does for an empty
  // list.
  for (auto& e : scan) e.visible = false;
  EXPECT_EQ(Polygon::getvisiblepoint(scan, 1), -1);
  EXPECT_EQ(Polygon::getvisiblepoint({}, 0), -1);
  EXPECT_TRUE(Polygon::checkVertex({1, 2}, {1.00005f, 1.99995f}));
  EXPECT_FALSE(Polygon::checkVertex({1, 2}, {1.001f, 2}));
}

TEST(PolygonEarClip, HandWorkedOutlines) {
  // Order and first corner are compared exactly, so an equal but rotated triangle would fail. n
  // points give n - 2 triangles: the L has 6 points and 4 triangles with areas 1, 0.5, 0.5 and 1,
  // which add up to its area of 3 and leave the notch from (1, 1) to (2, 2) free.
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    std::vector<std::vector<Vector2>> triangles;
  } cases[] = {
      {"square", kSquare, {{{0, 0}, {0, 1}, {1, 1}}, {{1, 1}, {1, 0}, {0, 0}}}},
      {"L shape: no triangle covers the notch",
       ground({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}),
       {{{0, 0}, {0, 2}, {1, 2}}, {{1, 1}, {2, 1}, {2, 0}}, {{0, 0}, {1, 2}, {1, 1}}, {{1, 1}, {2, 0}, {0, 0}}}},
      {"three collinear points: one flat triangle", ground({{0, 0}, {1, 1}, {2, 2}}), {{{0, 0}, {1, 1}, {2, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> tris = Polygon::earClip(c.points);
    std::vector<std::vector<Vector2>> got = cornersOf(c.points, tris);
    ASSERT_EQ(got.size(), c.triangles.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(Polygon::checkVertex(got[i][k], c.triangles[i][k]));
    }
  }
}

// Outlines a careless author can draw: each pass must end, never index outside the points,
// and the triangulation either refuses or gives indices inside the outline.
TEST(PolygonEarClip, DegenerateOutlinesEndAndStayInRange) {
  std::vector<Vector3> many_collinear;
  for (int i = 0; i < 40; ++i) many_collinear.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
  std::vector<Vector3> zigzag;
  // The teeth alternate between z -3 and 3, and the closing edge from (29, 3) back to (0, -3) cuts
  // through them.
  for (int i = 0; i < 30; ++i) zigzag.emplace_back(static_cast<float>(i), 0.0f, (i % 2) ? 3.0f : -3.0f);
  struct Case {
    const char* name;
    std::vector<Vector3> points;
  } cases[] = {
      {"nothing", {}},
      {"one point", ground({{1, 1}})},
      {"two points", ground({{0, 0}, {1, 0}})},
      {"all the same point", ground({{1, 1}, {1, 1}, {1, 1}, {1, 1}})},
      {"repeated corner", ground({{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}})},
      {"bow tie", ground({{0, 0}, {1, 1}, {1, 0}, {0, 1}})},
      {"a line walked there and back", ground({{0, 0}, {1, 0}, {2, 0}, {1, 0}})},
      {"many collinear points", many_collinear},
      {"self-crossing zigzag", zigzag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool restart : {false, true}) {
      std::vector<int32_t> tris = Polygon::earClip(c.points, restart);
      EXPECT_EQ(tris.size() % 3, 0u);
      for (int32_t i : tris) EXPECT_TRUE(i >= 0 && static_cast<size_t>(i) < c.points.size());
    }
    // A refusal is accepted here; if there is a result, its order must list as many points as the
    // outline has.
    if (auto t = Polygon::triangulate(c.points)) {
      EXPECT_EQ(t->order.size(), c.points.size());
      for (int32_t i : t->triangles) EXPECT_TRUE(i >= 0 && static_cast<size_t>(i) < c.points.size());
    }
    std::vector<EdgePoint> e = edges(c.points);
    // Both builders may refuse too. A built mesh needs one coordinate per vertex, and its
    // triangles index its own vertices, of which a wall has more than the outline has points.
    for (const auto& mesh : {Polygon::makeMesh(e, {}, outline::NoTextureRays()),
                             Polygon::makeWallNRoofMesh(e, 1, 1, {}, outline::NoTextureRays())}) {
      if (!mesh) continue;
      EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
      for (int32_t i : mesh->triangles) EXPECT_TRUE(i >= 0 && static_cast<size_t>(i) < mesh->vertices.size());
    }
    Polygon::makePoygon(e);
    Polygon::makePoygonfromunderplane(e);
  }
}

TEST(PolygonEarClip, BowTieBuildsNothing) {
  // The two halves wind opposite ways, so the signed area is 0 and the ring passes as clockwise.
  // Winding alone therefore cannot be the ground for refusing it.
  std::vector<EdgePoint> bow = edges(ground({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));
  EXPECT_FALSE(Polygon::makeMesh(bow, {}, outline::NoTextureRays()));
  EXPECT_FALSE(Polygon::makeWallNRoofMesh(bow, 1, 1, {}, outline::NoTextureRays()));
}

TEST(PolygonEarClip, OutlineBeyondSixteenBitIndicesIsRefused) {
  engine::LogCapture log;
  // One point more than maxPoints, which the logged 65537 shows to be 65536, the number of values
  // a 16-bit index has. The capture exists before both calls so that it sees their messages.
  std::vector<Vector3> huge(Polygon::maxPoints + 1, Vector3(0, 0, 0));
  EXPECT_TRUE(Polygon::earClip(huge).empty());
  EXPECT_FALSE(Polygon::triangulate(huge));
  EXPECT_TRUE(log.contains("65537"));
}

TEST(PolygonTriangulate, CounterClockwiseRunsOnReversedOrder) {
  std::vector<Vector3> ccw = ground({{1, 0}, {1, 1}, {0, 1}, {0, 0}});
  std::optional<Polygon::Triangulation> t = Polygon::triangulate(ccw);
  ASSERT_TRUE(t);
  // Reversal keeps the first point and walks the rest backwards: (1, 0), (0, 0), (0, 1), (1, 1).
  EXPECT_EQ(t->order, (std::vector<int32_t>{0, 3, 2, 1}));
  ASSERT_EQ(t->triangles.size(), 6u);
  std::vector<Vector3> kept;
  // Triangle indices refer to places in order, not to the caller's points, so they are looked up
  // through it.
  for (int32_t i : t->order) kept.push_back(ccw[i]);
  for (size_t i = 0; i < 6; i += 3) {
    Vector3 a = kept[t->triangles[i]], b = kept[t->triangles[i + 1]], c = kept[t->triangles[i + 2]];
    EXPECT_TRUE(Polygon::isClockwise(a, b, c));
  }
}

TEST(PolygonFloor, VerticesKeepHeightAndTextureComesFromTheGround) {
  outline::TexturedMeshRays rays = groundQuad();
  std::vector<EdgePoint> pts = edges({{0, 0.5f, 0}, {0, 0.5f, 1}, {1, 0, 1}, {1, 0, 0}});
  // This point takes its coordinate from the target: (-2 + 5) / 10 = 0.3 and (3 + 5) / 10 = 0.8.
  pts[3].hasTargetUV = true;
  pts[3].UVTargetposition = Vector3(-2, 0, 3);
  Vector3 pivot(0.5f, 0, 0.5f);
  std::optional<outline::OutlineMesh> mesh = Polygon::makeMesh(pts, pivot, rays);
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->vertices.size(), 4u);
  ASSERT_EQ(mesh->uv.size(), 4u);
  EXPECT_EQ(mesh->triangles.size(), 6u);
  // The pivot is taken off the vertices but not off the points that give the coordinates; if it
  // were, u would be 0.5 / 10 = 0.05 too small.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mesh->vertices[i], pts[i].position - pivot);
    Vector2 want = expectedUv(Polygon::groundProjection(pts[i].position));
    EXPECT_NEAR(mesh->uv[i].x, want.x, 1e-5f);
    EXPECT_NEAR(mesh->uv[i].y, want.y, 1e-5f);
  }
  EXPECT_NEAR(mesh->uv[3].x, 0.3f, 1e-5f);  // from its target, straight down
  EXPECT_NEAR(mesh->uv[3].y, 0.8f, 1e-5f);

  // Rays that hit nothing do not stop the mesh: its coordinates, the targeted one included, are
  // zero.
  std::optional<outline::OutlineMesh> blind = Polygon::makeMesh(pts, pivot, outline::NoTextureRays());
  ASSERT_TRUE(blind);
  for (Vector2 uv : blind->uv) EXPECT_EQ(uv, Vector2::zero());
}

TEST(PolygonWallNRoof, SquareWithUnitHeight) {
  std::vector<EdgePoint> pts = edges(kSquare);
  std::optional<outline::OutlineMesh> mesh = Polygon::makeWallNRoofMesh(pts, 1, 1, {}, outline::NoTextureRays());
  ASSERT_TRUE(mesh);
  // Five vertices per point: 0 to 3 are the roof, 4 to 11 the wall feet in pairs, 12 to 19 the
  // wall tops in pairs. The triangles are 6 roof indices and then 6 for each side.
  ASSERT_EQ(mesh->vertices.size(), 20u);
  ASSERT_EQ(mesh->triangles.size(), 30u);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    Vector3 p = kSquare[k], q = kSquare[(k + 1) % 4];
    EXPECT_EQ(mesh->vertices[k], p + Vector3(0, 1, 0));
    EXPECT_EQ(mesh->vertices[4 + 2 * k], p);
    EXPECT_EQ(mesh->vertices[4 + 2 * k + 1], q);
    EXPECT_EQ(mesh->vertices[12 + 2 * k], p + Vector3(0, 1, 0));
    EXPECT_EQ(mesh->vertices[12 + 2 * k + 1], q + Vector3(0, 1, 0));
    int32_t i = static_cast<int32_t>(2 * k);
    // For the last side, k = 3, the next corner wraps to point 0 and the indices are {19, 18, 10,
    // 10, 11, 19}.
    std::vector<int32_t> wall(mesh->triangles.begin() + 6 + 6 * k, mesh->triangles.begin() + 12 + 6 * k);
    EXPECT_EQ(wall, (std::vector<int32_t>{12 + i + 1, 12 + i, 4 + i, 4 + i, 4 + i + 1, 12 + i + 1}));
  }
  for (size_t i = 0; i < 6; ++i) EXPECT_LT(mesh->triangles[i], 4);  // roof first
}

TEST(PolygonWallNRoof, TopScalesAboutThePivot) {
  std::vector<EdgePoint> pts = edges(ground({{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
  Vector3 pivot(1, 0, 1);
  std::optional<outline::OutlineMesh> mesh = Polygon::makeWallNRoofMesh(pts, 2, 0.5f, pivot, outline::NoTextureRays());
  ASSERT_TRUE(mesh);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    Vector3 p = pts[k].position - pivot;
    // The scale also applies to the height: 2 * 0.5 = 1. Corner (0, 0, 0) is (-1, 0, -1) from the
    // pivot and ends at (-0.5, 1, -0.5).
    EXPECT_EQ(mesh->vertices[k], Vector3(p.x * 0.5f, 1.0f, p.z * 0.5f));
  }
}

TEST(PolygonWallNRoof, TextureReadFromAboveTheSnappedHit) {
  outline::TexturedMeshRays rays = groundQuad();
  std::vector<EdgePoint> pts = edges(kSquare);
  std::optional<outline::OutlineMesh> mesh = Polygon::makeWallNRoofMesh(pts, 0, 1, {}, rays);
  ASSERT_TRUE(mesh);
  // With no height every vertex is on the ground: the ray along the view hits it there, the
  // snapped point above it lies on the grid, so the coordinate is the ground's at that point.
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    SCOPED_TRACE(i);
    Vector3 v = mesh->vertices[i];
    // The z step is about 0.011831: z = 1 is 84.52 steps and goes to 85, or 1.005635, so v is
    // 0.600564. An unsnapped 0.6 would miss the 1e-5 tolerance.
    float z = engine::Mathf::Round(v.z * 100.0f / 1.1831005f) * 0.02366201f * 0.5f;
    EXPECT_NEAR(mesh->uv[i].x, (v.x + 5) / 10, 1e-5f);
    EXPECT_NEAR(mesh->uv[i].y, (z + 5) / 10, 1e-5f);
  }
}

TEST(PolygonRoof, RaisesThePointsAndCentresTheMesh) {
  for (bool up : {true, false}) {
    SCOPED_TRACE(up);
    // Made anew for each direction, because makeRoofMesh moves the points it is given and a second
    // run would raise them twice.
    std::vector<EdgePoint> pts = edges(kSquare);
    std::optional<outline::PlacedMesh> roof = Polygon::makeRoofMesh(pts, 7, 2.0f, up);
    ASSERT_TRUE(roof);
    // Without up the points rise by 2 and also move back by 2 in z. The mesh's position is the
    // mean of the moved points, (0.5, 2, -1.5) in that case.
    Vector3 shift = up ? Vector3(0, 2, 0) : Vector3(0, 2, -2);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(pts[i].position.y, kSquare[i].y + shift.y, 1e-5f);
      EXPECT_NEAR(pts[i].position.z, kSquare[i].z + shift.z, 1e-5f);
    }
    EXPECT_NEAR(roof->position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(roof->position.y, shift.y, 1e-5f);
    EXPECT_NEAR(roof->position.z, 0.5f + shift.z, 1e-5f);
    EXPECT_EQ(roof->mesh.triangles.size(), 6u);
    for (Vector2 uv : roof->mesh.uv) EXPECT_EQ(uv, Vector2::zero());
  }
  std::vector<EdgePoint> two = edges(ground({{0, 0}, {1, 1}}));
  EXPECT_FALSE(Polygon::makeRoofMesh(two, 0, 1, true));
  EXPECT_EQ(two[1].position, Vector3(1, 0, 1));  // untouched when nothing is built
}

TEST(PolygonWalls, TwoPointsGiveTwoQuadsBackToBack) {
  std::vector<EdgePoint> pts = edges(ground({{0, 0}, {2, 0}}));
  for (bool relative : {true, false}) {
    SCOPED_TRACE(relative);
    std::optional<outline::PlacedMesh> w = Polygon::makeWallMesh(pts, 1, 1, outline::NoTextureRays(), relative);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->mesh.vertices.size(), 8u);
    ASSERT_EQ(w->mesh.triangles.size(), 12u);
    // With relative set, vertices are measured from the segment's midpoint, which becomes the
    // position; otherwise they are absolute and the position is zero. Adding c gives the same
    // corners both ways.
    Vector3 c = relative ? Vector3(1, 0, 0) : Vector3::zero();
    EXPECT_EQ(w->position, c);
    std::vector<Vector3> want{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(w->mesh.vertices[i] + c, want[i]);
    // Vertices 4 to 7 are 0 to 3 in reverse, which makes the second quad face the other way. Both
    // quads' triangles start at their third vertex, 0 + 2 and 4 + 2.
    EXPECT_EQ(w->mesh.triangles[0], 2);
    EXPECT_EQ(w->mesh.triangles[6], 6);
  }
  EXPECT_FALSE(Polygon::makeWallMesh(edges(ground({{0, 0}})), 1, 1, outline::NoTextureRays(), true));
}

TEST(PolygonCorners, WallAndPolygonCorners) {
  std::vector<EdgePoint> pts = edges(kSquare);
  std::vector<Vector3> wall = Polygon::makeWall(pts, 1);
  ASSERT_EQ(wall.size(), 18u);  // three segments, no closing edge
  EXPECT_EQ(wall[1], Vector3(0, 1, 0));
  EXPECT_EQ(wall[2], Vector3(0, 1, 1));
  // Unlike makeWallMesh, which builds from two points, makeWall gives nothing for them.
  EXPECT_TRUE(Polygon::makeWall(edges(ground({{0, 0}, {1, 0}})), 1).empty());

  EXPECT_EQ(Polygon::makePoygon(pts).size(), 6u);
  // Raised points triangulate on their ground projections but keep their own positions.
  std::vector<EdgePoint> raised = edges({{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}});
  std::vector<Vector3> under = Polygon::makePoygonfromunderplane(raised);
  ASSERT_EQ(under.size(), 6u);
  for (Vector3 v : under) EXPECT_EQ(v.y, 1.0f);
  EXPECT_TRUE(Polygon::makePoygon(edges(ground({{0, 0}, {1, 0}}))).empty());
}

TEST(TexturedMeshRays, NearestHitAndInterpolatedCoordinate) {
  outline::TexturedMeshRays rays = groundQuad();
  // Lies one unit above the ground quad with coordinates of zero, so a non-zero coordinate must
  // have come from the ground.
  rays.addQuad({-5, 1, 5}, {5, 1, 5}, {-5, 1, -5}, {5, 1, -5}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  auto hit = rays.Raycast({1, 3, 2}, Vector3::down(), 1000);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-6f);  // the upper quad is nearer
  // Starts between the quads with the upper one behind the ray: (1 + 5) / 10 = 0.6 and (2 + 5) /
  // 10 = 0.7.
  auto below = rays.Raycast({1, 0.5f, 2}, Vector3::down(), 1000);
  ASSERT_TRUE(below);
  EXPECT_NEAR(below->uv.x, 0.6f, 1e-6f);
  EXPECT_NEAR(below->uv.y, 0.7f, 1e-6f);
  EXPECT_FALSE(rays.Raycast({1, 0.5f, 2}, Vector3::up(), 0.4f));  // beyond its reach
  EXPECT_FALSE(rays.Raycast({9, 3, 9}, Vector3::down(), 1000));   // off the quads
  EXPECT_FALSE(rays.Raycast({1, 3, 2}, Vector3::zero(), 1000));
}
