/*
 * Finds the graphics under a screen point by casting a ray through it and testing each draw list
 * entry in the graphic's own local space. Survivors are sorted topmost first. The entries hold raw
 * pointers, so the list must be collected while its objects are alive and used before they go.
 */
#include "engine/ui/UiRaycast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Intersects the ray with the local plane z = 0: from z = -10 with direction z = 2, t is 5. A ray
// parallel to the plane or a plane behind the origin misses. The rectangle's edges count as
// inside, and hitLocal is written even when the point falls outside.
bool insideLocal(const Matrix4x4& worldToLocal, const Ray& ray, const Rect& r, Vector3& hitLocal) {
  Vector3 o = worldToLocal.MultiplyPoint3x4(ray.origin);
  Vector3 d = worldToLocal.MultiplyVector(ray.direction);
  if (std::abs(d.z) < 1e-8f) return false;
  float t = -o.z / d.z;
  if (t < 0) return false;
  hitLocal = o + d * t;
  return hitLocal.x >= r.xMin() && hitLocal.x <= r.xMax() && hitLocal.y >= r.yMin() && hitLocal.y <= r.yMax();
}

bool hits(const UiDrawList::Entry& e, const std::vector<UiDrawList::Clip>& clips, Vector2 screenPoint,
          Vector3& world, Camera*& camera) {
  Graphic* g = e.graphic;
  RectTransform* rt = g->rectTransform();
  if (!rt) return false;
  camera = e.canvas ? e.canvas->rootCanvas()->worldCamera() : nullptr;
  Canvas* root = e.canvas->rootCanvas();
  Ray ray =
      camera ? camera->ScreenPointToRay(screenPoint) : Ray{{screenPoint.x, screenPoint.y, -1e5f}, {0, 0, 1}};
  // Without a camera the ray runs along z at the pixel position, which only fits canvases laid out
  // in screen units.
  if (!camera && root->renderMode == RenderMode::WorldSpace) return false;
  Vector3 local;
  if (!insideLocal(rt->worldToLocalMatrix(), ray, rt->rect(), local)) return false;
  if (!g->IsRaycastLocationValid({local.x, local.y})) return false;
  // Each clip rectangle is tested in its mask's own space, so masks may be rotated or scaled
  // differently from the graphic. An empty range clips nothing.
  for (int k = e.clipBegin; k < e.clipEnd; ++k) {
    Vector3 ml;
    if (!insideLocal(clips[k].mask->transform()->worldToLocalMatrix(), ray, clips[k].rect, ml)) return false;
  }
  world = rt->TransformPoint(local);
  return true;
}

}  // namespace

std::vector<RaycastResult> UiRaycastAll(const UiDrawList& list, Vector2 screenPoint) {
  std::vector<RaycastResult> out;
  for (const UiDrawList::Entry& e : list.entries()) {
    // A Pop entry repeats the mask's graphic, which would otherwise be reported twice.
    if (!e.graphic->raycastTarget || e.pass == StencilPass::Pop) continue;
    Vector3 world;
    Camera* camera = nullptr;
    if (!hits(e, list.clips(), screenPoint, world, camera)) continue;
    out.push_back({e.graphic, e.graphic->gameObject(), camera, world, e.sortingOrder, e.depth});
  }
  // Sorting order outranks depth: order 1 at depth 2 comes before order 0 at depth 9.
  std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  return out;
}

}  // namespace engine::ui
