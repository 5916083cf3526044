/*
 * Cuts a triangle by each mask rectangle in turn. Its points are taken into the mask's plane and
 * tested against the rectangle, then clipEdge trims them by the four sides, one after another. The
 * polygon left by one region is the input to the next, so what remains lies inside all of them.
 */
#include "engine/ui/ClipPolygon.h"

#include <cmath>

namespace engine::ui {
namespace {

struct Point {
  UiVertex v;
  Vector2 m;  // position in the mask's plane
};

UiVertex lerp(const UiVertex& a, const UiVertex& b, float t) {
  auto mix = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
  };
  UiVertex v;
  v.position = a.position + (b.position - a.position) * t;
  v.normal = a.normal;
  v.uv = Vector2::LerpUnclamped(a.uv, b.uv, t);
  v.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
             mix(a.color.a, b.color.a)};
  return v;
}

// One edge of the rectangle: keeps points with sign * (coordinate - limit) >= 0.
void clipEdge(std::vector<Point>& pts, int axis, float limit, float sign) {
  std::vector<Point> out;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point& p = pts[i];
    // The last point pairs with the first, which closes the outline.
    const Point& q = pts[(i + 1) % pts.size()];
    float dp = sign * (p.m[axis] - limit), dq = sign * (q.m[axis] - limit);
    if (dp >= 0) out.push_back(p);
    if ((dp >= 0) != (dq >= 0)) {
      // The two distances lie on different sides of the limit, so the divisor is never zero. With
      // dp = 3 and dq = -1, t is 0.75: the cut is three quarters of the way from p to q.
      float t = dp / (dp - dq);
      out.push_back({lerp(p.v, q.v, t), Vector2::LerpUnclamped(p.m, q.m, t)});
    }
  }
  pts = std::move(out);
}

}  // namespace

ClipResult clipTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c,
                        const std::vector<ClipRegion>& regions, std::vector<UiVertex>& polygon) {
  std::vector<Point> pts{{a, {}}, {b, {}}, {c, {}}};
  bool clipped = false;
  for (const ClipRegion& r : regions) {
    bool allIn = true;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Point& p : pts) {
      // Recomputed for each region, because m still holds positions in the previous mask's plane.
      Vector3 m = r.canvasToMask.MultiplyPoint3x4(p.v.position);
      p.m = {m.x, m.y};
      minX = std::min(minX, m.x);
      maxX = std::max(maxX, m.x);
      minY = std::min(minY, m.y);
      maxY = std::max(maxY, m.y);
      allIn = allIn && m.x >= r.rect.xMin() && m.x <= r.rect.xMax() && m.y >= r.rect.yMin() &&
              m.y <= r.rect.yMax();
    }
    if (allIn) continue;
    // Merely touching a side counts as outside. A polygon that passes diagonally by a corner can
    // get through this bounding-box test; the cuts then leave fewer than three points.
    if (maxX <= r.rect.xMin() || minX >= r.rect.xMax() || maxY <= r.rect.yMin() || minY >= r.rect.yMax())
      return ClipResult::Outside;
    clipEdge(pts, 0, r.rect.xMin(), 1);
    clipEdge(pts, 0, r.rect.xMax(), -1);
    clipEdge(pts, 1, r.rect.yMin(), 1);
    clipEdge(pts, 1, r.rect.yMax(), -1);
    if (pts.size() < 3) return ClipResult::Outside;
    clipped = true;
  }
  if (!clipped) return ClipResult::Inside;
  polygon.clear();
  for (const Point& p : pts) polygon.push_back(p.v);
  return ClipResult::Clipped;
}

}  // namespace engine::ui
