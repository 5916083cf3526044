/*
 * Cuts outlines into triangles and raises walls and roofs from them. An outline is first put in
 * clockwise order, then ears are clipped in the x-z plane, and the resulting indices refer to that
 * order rather than to the caller's points, so vertices must be laid out in the same order.
 * Texture coordinates come from rays cast at the textured surface, mostly along the view
 * direction. Some builders return indexed meshes, others flat lists with three corners per
 * triangle.
 */
#include "tools/outline/Polygon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace outline {

using engine::Vector2;
using engine::Vector3;

namespace {

// Tolerance per axis, used for ground positions and for 2D points alike.
constexpr float kTouch = 1e-4f;

bool near(Vector3 a, Vector3 b) { return std::fabs(a.x - b.x) <= kTouch && std::fabs(a.z - b.z) <= kTouch; }

// Sums twice the signed area under the ring's sides in x-z. (0,0), (0,1), (1,1), (1,0) gives 2, so
// it is clockwise seen from above with z pointing up the page. A sum of 0, as for points on one
// line, also counts as clockwise.
template <typename Get>
bool clockwiseRing(size_t n, Get at) {
  float sum = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    Vector3 p = at(i);
    Vector3 q = at((i + 1) % n);
    sum += (q.x - p.x) * (p.z + q.z);
  }
  return sum >= 0.0f;
}

// Side p-q against the edges (V[E[i]], V[E[i+1]]), and the closing one when asked.
bool sideClear(std::span<const uint16_t> E, Vector3 p, Vector3 q, std::span<const Vector3> V, bool closing) {
  size_t k = E.size();
  if (k < 2) return true;
  size_t edges = closing ? k : k - 1;
  for (size_t i = 0; i < edges; ++i) {
    size_t s = E[i];
    size_t e = E[(i + 1) % k];
    // A bad index counts as blocked, so no ear is cut on it.
    if (s >= V.size() || e >= V.size()) return false;
    Vector3 ip;
    if (!Polygon::GetIntersectPoint(p, q, V[s], V[e], ip)) continue;
    if (near(ip, V[s]) || near(ip, V[e])) continue;  // touching an end
    return false;
  }
  return true;
}

bool tooMany(size_t n, const char* what) {
  if (n <= Polygon::maxPoints) return false;
  engine::log::warning(what, ": an outline of ", n, " points is over ", Polygon::maxPoints, "; nothing built");
  return true;
}

std::vector<Vector3> positionsOf(std::span<const EdgePoint> outline) {
  std::vector<Vector3> out;
  out.reserve(outline.size());
  for (const EdgePoint& p : outline) out.push_back(p.position);
  return out;
}

std::vector<Vector3> projectionsOf(std::span<const EdgePoint> outline) {
  std::vector<Vector3> out;
  out.reserve(outline.size());
  for (const EdgePoint& p : outline) out.push_back(Polygon::groundProjection(p.position));
  return out;
}

// Drawing order when clockwise, else p0 followed by pn-1 .. p1.
std::vector<int32_t> firstPassOrder(std::span<const Vector3> points) {
  int32_t n = static_cast<int32_t>(points.size());
  std::vector<int32_t> order(points.size());
  bool cw = Polygon::isClockwise(points);
  for (int32_t i = 0; i < n; ++i) order[i] = cw || i == 0 ? i : n - i;
  return order;
}

std::vector<Vector3> inOrder(std::span<const Vector3> points, const std::vector<int32_t>& order) {
  std::vector<Vector3> out;
  out.reserve(order.size());
  for (int32_t i : order) out.push_back(points[i]);
  return out;
}

// A miss yields (0, 0), which keeps the uv list as long as the vertex list.
Vector2 uvAlong(const TextureRays& rays, Vector3 origin, Vector3 direction) {
  std::optional<RayHit> hit = rays.Raycast(origin, direction, Polygon::rayDistance);
  return hit ? hit->uv : Vector2::zero();
}

}  // namespace

bool Polygon::isClockwise(std::span<const EdgePoint> points) {
  return clockwiseRing(points.size(), [&](size_t i) { return points[i].position; });
}

bool Polygon::isClockwise(std::span<const Vector3> points) {
  return clockwiseRing(points.size(), [&](size_t i) { return points[i]; });
}

bool Polygon::isClockwise(Vector3 a, Vector3 b, Vector3 c) {
  Vector3 p[3] = {a, b, c};
  return clockwiseRing(3, [&](size_t i) { return p[i]; });
}

// Solves in x-z for s along B and t along A; both must lie in 0..1, ends included. For A
// (0,0)-(2,2) and B (0,2)-(2,0), den is -8 and both numerators are -4, so s = t = 0.5 and ip is
// (1, 0, 1). Parallel segments, even overlapping ones, and segments with the same start report no
// crossing and leave ip unchanged.
bool Polygon::GetIntersectPoint(Vector3 AP1, Vector3 AP2, Vector3 BP1, Vector3 BP2, Vector3& ip) {
  float ax = AP2.x - AP1.x, az = AP2.z - AP1.z;
  float bx = BP2.x - BP1.x, bz = BP2.z - BP1.z;
  float den = ax * bz - az * bx;
  if (den == 0.0f) return false;
  float dz = AP1.z - BP1.z, dx = AP1.x - BP1.x;
  float ns = ax * dz - az * dx;
  float s = ns / den;
  if (s < 0.0f || s > 1.0f) return false;
  float nt = dz * bx - dx * bz;
  float t = nt / den;
  if (t < 0.0f || t > 1.0f) return false;
  if (ns == 0.0f && nt == 0.0f) return false;
  ip = Vector3(AP1.x + ax * t, 0.0f, AP1.z + az * t);
  return true;
}

// True means the side from a to b is clear, not that it crosses something. The edge from E's last
// point back to its first is tested too.
bool Polygon::checkIntersect(std::span<const uint16_t> E, int32_t a, int32_t b, std::span<const EdgePoint> V) {
  std::vector<Vector3> pos = positionsOf(V);
  if (a < 0 || b < 0 || static_cast<size_t>(a) >= pos.size() || static_cast<size_t>(b) >= pos.size()) return false;
  return sideClear(E, pos[a], pos[b], pos, true);
}

// Also true when clear, but here E is an open chain without the closing edge.
bool Polygon::checkIntersect(std::span<const uint16_t> E, int32_t a, int32_t b, std::span<const Vector3> V) {
  if (a < 0 || b < 0 || static_cast<size_t>(a) >= V.size() || static_cast<size_t>(b) >= V.size()) return false;
  return sideClear(E, V[a], V[b], V, false);
}

bool Polygon::checkVertex(Vector2 a, Vector2 b) {
  return std::fabs(a.x - b.x) <= kTouch && std::fabs(a.y - b.y) <= kTouch;
}

// Searches in a circle, starting with currentIndex itself. Any integer is accepted: with 5 points,
// -1 starts at 4 and 5 starts at 0. The result is -1 only if nothing is visible.
int32_t Polygon::getvisiblepoint(std::span<const endpoint> scan, int32_t currentIndex) {
  int32_t n = static_cast<int32_t>(scan.size());
  if (n == 0) return -1;
  int32_t start = ((currentIndex % n) + n) % n;
  for (int32_t k = 0; k < n; ++k) {
    int32_t i = (start + k) % n;
    if (scan[i].visible) return i;
  }
  return -1;
}

// Returns how many points are still visible, not an index.
int32_t Polygon::getVisibleEndPoint(std::span<const endpoint> scan) {
  int32_t count = 0;
  for (const endpoint& e : scan) count += e.visible ? 1 : 0;
  return count;
}

// Slides p along the view direction until y is 0, so viewDirection.y must not be 0.
Vector3 Polygon::groundProjection(Vector3 p) { return p + viewDirection * (-p.y / viewDirection.y); }

// Expects V clockwise and returns index triples into V. A corner B is cut when A-B-C turns
// clockwise and none of its sides crosses the outline; E keeps all original edges, even those of
// cut corners. A clockwise square gives {0,1,2} and {2,3,0}, or {0,1,2} and {0,2,3} with
// restartAtCurrent.
std::vector<int32_t> Polygon::earClip(std::span<const Vector3> V, bool restartAtCurrent) {
  std::vector<int32_t> tris;
  int32_t n = static_cast<int32_t>(V.size());
  if (n < 3 || tooMany(V.size(), "ear clipping")) return tris;
  std::vector<endpoint> scan(V.size());
  std::vector<uint16_t> E(V.size());
  for (int32_t i = 0; i < n; ++i) {
    scan[i].index = i;
    E[i] = static_cast<uint16_t>(i);
  }
  int32_t current = 0;
  int32_t wraps = 0;
  int32_t visible = n;
  while (true) {
    int32_t A = getvisiblepoint(scan, current);
    int32_t B = A < 0 ? -1 : getvisiblepoint(scan, A + 1);
    int32_t C = B < 0 ? -1 : getvisiblepoint(scan, B + 1);
    if (C < 0) break;
    bool ear = isClockwise(V[A], V[B], V[C]) && sideClear(E, V[A], V[B], V, true) &&
               sideClear(E, V[B], V[C], V, true) && sideClear(E, V[C], V[A], V, true);
    int32_t next;
    if (ear) {
      tris.insert(tris.end(), {A, B, C});
      scan[B].visible = false;
      --visible;
      next = restartAtCurrent ? current : C;
    } else {
      // B below current means the scan passed the end of the ring. After n such passes it gives
      // up, and the triangles found so far are still returned.
      if (B < current && ++wraps >= n) break;
      next = B;
    }
    if (visible <= 2) break;
    current = next;
  }
  return tris;
}

std::optional<Polygon::Triangulation> Polygon::triangulate(std::span<const Vector3> points) {
  if (points.size() < 3 || tooMany(points.size(), "triangulation")) return {};
  std::vector<int32_t> order = firstPassOrder(points);
  std::vector<int32_t> tris = earClip(inOrder(points, order));
  // Fewer than three indices means no ear was found, so the opposite direction is tried once:
  // 0,1,2,3 becomes 3,2,1,0, and 0,3,2,1 becomes 0,1,2,3. The order returned is the one that
  // worked.
  if (tris.size() <= 2) {
    bool firstWasDrawing = order.size() < 2 || order[1] == 1;
    int32_t n = static_cast<int32_t>(points.size());
    for (int32_t i = 0; i < n; ++i) order[i] = firstWasDrawing ? n - 1 - i : i;
    tris = earClip(inOrder(points, order));
    if (tris.size() <= 2) return {};
  }
  return Triangulation{std::move(order), std::move(tris)};
}

std::optional<OutlineMesh> Polygon::makeMesh(std::span<const EdgePoint> outline, Vector3 pivot,
                                             const TextureRays& rays) {
  if (outline.size() < 3) return {};
  std::vector<Vector3> ground = projectionsOf(outline);
  std::optional<Triangulation> t = triangulate(ground);
  if (!t) return {};
  OutlineMesh mesh;
  for (int32_t i : t->order) {
    const EdgePoint& p = outline[i];
    mesh.vertices.push_back(p.position - pivot);
    // The triangles come from the ground projection, but the vertices keep their own heights. A
    // target uv is read straight down from 10 above it; otherwise the ray starts 0.01 back along
    // the view, so the ground point lies ahead of it.
    if (p.hasTargetUV)
      mesh.uv.push_back(uvAlong(rays, p.UVTargetposition + Vector3(0, 10, 0), Vector3::down()));
    else
      mesh.uv.push_back(uvAlong(rays, ground[i] - viewDirection * 0.01f, viewDirection));
  }
  mesh.triangles = std::move(t->triangles);
  return mesh;
}

std::optional<OutlineMesh> Polygon::makeWallNRoofMesh(std::span<const EdgePoint> outline, float height,
                                                      float topscale, Vector3 pivot, const TextureRays& rays) {
  if (outline.size() < 3) return {};
  std::vector<Vector3> own = positionsOf(outline);
  std::optional<Triangulation> t = triangulate(own);
  if (!t) return {};
  size_t n = own.size();
  std::vector<Vector3> P = inOrder(own, t->order);
  std::vector<Vector3> R(n);
  // Scaling is about the pivot and includes the height: 2 above the pivot with topscale 0.5 ends
  // up at 1.
  for (size_t k = 0; k < n; ++k) R[k] = (P[k] + Vector3(0, height, 0) - pivot) * topscale;

  OutlineMesh mesh;
  mesh.vertices = R;
  for (size_t k = 0; k < n; ++k) {
    mesh.vertices.push_back(P[k] - pivot);
    mesh.vertices.push_back(P[(k + 1) % n] - pivot);
  }
  for (size_t k = 0; k < n; ++k) {
    mesh.vertices.push_back(R[k]);
    mesh.vertices.push_back(R[(k + 1) % n]);
  }
  mesh.triangles = std::move(t->triangles);
  int32_t ni = static_cast<int32_t>(n);
  for (int32_t k = 0; k < ni; ++k) {
    int32_t i = 2 * k;
    // Roof corners fill 0..n-1, bottom pairs start at n and top pairs at 3n. With n = 4 and k = 1
    // this gives (15, 14, 6) and (6, 7, 15). Each wall has its own corners, so its normals and uv
    // stay separate from the roof's.
    mesh.triangles.insert(mesh.triangles.end(), {3 * ni + i + 1, 3 * ni + i, ni + i});
    mesh.triangles.insert(mesh.triangles.end(), {ni + i, ni + i + 1, 3 * ni + i + 1});
  }
  // The first hit is snapped to the painted grid and read again from straight above, so
  // neighbouring walls take the same texel.
  for (Vector3 v : mesh.vertices) {
    std::optional<RayHit> hit = rays.Raycast(pivot + v - viewDirection, viewDirection, rayDistance);
    if (!hit) {
      mesh.uv.push_back(Vector2::zero());
      continue;
    }
    Vector3 h = hit->point;
    // In x the step is 0.005, so 0.013 becomes 0.015. The 1 added to y lifts the start of the
    // downward ray.
    Vector3 snapped(engine::Mathf::Round(h.x * 200.0f) * 0.005f,
                    engine::Mathf::Round(h.y * 100.0f / 0.551689f) * 0.01103378f * 0.5f + 1.0f,
                    engine::Mathf::Round(h.z * 100.0f / 1.1831005f) * 0.02366201f * 0.5f);
    std::optional<RayHit> above = rays.Raycast(snapped, Vector3::down(), rayDistance);
    mesh.uv.push_back(above ? above->uv : hit->uv);
  }
  return mesh;
}

std::optional<PlacedMesh> Polygon::makeRoofMesh(std::vector<EdgePoint>& outline, int32_t, float height,
                                                bool upflag) {
  if (outline.size() < 3) return {};
  std::vector<Vector3> own = positionsOf(outline);
  std::optional<Triangulation> t = triangulate(own);
  if (!t) return {};
  Vector3 sum;
  for (EdgePoint& p : outline) {
    // The caller's points are moved, but only once triangulation has succeeded. Without upflag
    // they slide along the view line until y has grown by height, so their ground projection stays
    // the same.
    if (upflag)
      p.position.y += height;
    else
      p.position += viewDirection * (height / viewDirection.y);
    sum += p.position;
  }
  PlacedMesh placed;
  placed.position = sum / static_cast<float>(outline.size());
  for (int32_t i : t->order) {
    placed.mesh.vertices.push_back(outline[i].position - placed.position);
    placed.mesh.uv.push_back(Vector2::zero());
  }
  placed.mesh.triangles = std::move(t->triangles);
  return placed;
}

// Two points are enough and give two walls, there and back. The top is scaled about the mean of
// the points and the height is added afterwards in full, unlike in makeWallNRoofMesh.
std::optional<PlacedMesh> Polygon::makeWallMesh(std::span<const EdgePoint> outline, float height, float topscale,
                                                const TextureRays& rays, bool relativeToCentre) {
  if (outline.size() < 2 || tooMany(outline.size(), "walls")) return {};
  std::vector<Vector3> own = positionsOf(outline);
  std::vector<Vector3> P = inOrder(own, firstPassOrder(own));
  Vector3 c;
  for (Vector3 p : P) c += p;
  c = c / static_cast<float>(P.size());
  auto top = [&](Vector3 p) {
    return Vector3(c.x + (p.x - c.x) * topscale, c.y + (p.y - c.y) * topscale + height, c.z + (p.z - c.z) * topscale);
  };
  PlacedMesh placed;
  placed.position = relativeToCentre ? c : Vector3::zero();
  size_t n = P.size();
  for (size_t k = 0; k < n; ++k) {
    Vector3 a = P[k], b = P[(k + 1) % n];
    int32_t base = static_cast<int32_t>(placed.mesh.vertices.size());
    for (Vector3 v : {a, top(a), top(b), b}) {
      placed.mesh.vertices.push_back(v - placed.position);
      placed.mesh.uv.push_back(uvAlong(rays, v - viewDirection, viewDirection));
    }
    placed.mesh.triangles.insert(placed.mesh.triangles.end(), {base + 2, base + 1, base, base, base + 3, base + 2});
  }
  return placed;
}

std::vector<Vector3> Polygon::makeWall(std::span<const EdgePoint> outline, float height) {
  std::vector<Vector3> corners;
  if (outline.size() < 3) return corners;
  std::vector<Vector3> P = positionsOf(outline);
  // A full reversal keeps the open side between the first and last drawn points; firstPassOrder
  // would move it. Four points give three walls, 18 corners.
  if (!isClockwise(P)) std::reverse(P.begin(), P.end());
  Vector3 h(0, height, 0);
  for (size_t k = 0; k + 1 < P.size(); ++k)
    corners.insert(corners.end(), {P[k], P[k] + h, P[k + 1] + h, P[k], P[k + 1] + h, P[k + 1]});
  return corners;
}

std::vector<Vector3> Polygon::makePoygon(std::span<const EdgePoint> outline) {
  std::vector<Vector3> corners;
  if (outline.size() <= 2) return corners;
  std::vector<Vector3> own = positionsOf(outline);
  std::vector<Vector3> V = inOrder(own, firstPassOrder(own));
  // One pass only, with no second try in the other direction.
  std::vector<int32_t> tris = earClip(V, true);
  for (int32_t i : tris) corners.push_back(V[i]);
  return corners;
}

std::vector<Vector3> Polygon::makePoygonfromunderplane(std::span<const EdgePoint> outline) {
  std::vector<Vector3> corners;
  if (outline.size() <= 2) return corners;
  std::vector<Vector3> ground = projectionsOf(outline);
  std::vector<int32_t> order = firstPassOrder(ground);
  std::vector<int32_t> tris = earClip(inOrder(ground, order));
  // Ears are found on the ground projection, then order leads back to the original, unprojected
  // points.
  for (int32_t i : tris) corners.push_back(outline[order[i]].position);
  return corners;
}

// The second argument is ignored.
std::vector<Vector3> Polygon::makePoygonfromunderplane(std::span<const EdgePoint> outline,
                                                       std::span<const Vector2>) {
  return makePoygonfromunderplane(outline);
}

}  // namespace outline
