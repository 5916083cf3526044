/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a localPosition,
 * both measured against the parent's rectangle. Setters first take in any direct write to
 * localPosition, then change their field, and syncLocalPosition writes the result back. Changes
 * that alter this node's rectangle also resync the descendants, whose positions derive from it.
 * The last function maps a screen point onto a node's plane.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Plane.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <typeinfo>

namespace engine::ui {
namespace {

Vector2 xy(Vector3 v) { return {v.x, v.y}; }

// Goes through plain transforms too, so a RectTransform further down is still reached. Parents are
// synced before their children.
void syncSubtree(GameObject* go) {
  for (const auto& child : go->children()) {
    if (auto* rt = RectTransform::of(child.get())) rt->syncLocalPosition();
    syncSubtree(child.get());
  }
}

}  // namespace

RectTransform* RectTransform::ensure(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = of(go)) return rt;
  auto* rt = go->ReplaceTransform<RectTransform>();
  // Keep where the plain transform was.
  rt->anchoredPosition_ = xy(rt->localPosition) - rt->anchorReference(rt->parentRect());
  // Also records the position in written_, from which later direct moves are measured.
  rt->syncLocalPosition();
  return rt;
}

RectTransform* RectTransform::of(const GameObject* go) {
  // An exact type test: far cheaper than a cast, and RectTransform has no subclasses.
  Transform* t = go ? go->transform() : nullptr;
  return t && typeid(*t) == typeid(RectTransform) ? static_cast<RectTransform*>(t) : nullptr;
}

Rect RectTransform::parentRect() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  RectTransform* prt = of(p);
  return prt ? prt->rect() : Rect();
}

Vector2 RectTransform::anchorReference(const Rect& parent) const {
  // The pivot picks a point between the anchors: anchors 0 and 1 with pivot 0.5 give 0.5, so a
  // parent spanning -100 to 100 has its reference at 0.
  Vector2 f{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return parent.min() + Vector2::Scale(parent.size(), f);
}

// Treats a localPosition that differs from the last written one as a move made by other code and
// carries the difference over: written 10, now 15, so an anchored 3 becomes 8. Before the first
// write there is nothing to compare with.
void RectTransform::adoptExternalMove() const {
  if (!hasWritten_) return;
  Vector2 now = xy(localPosition);
  if (now == written_) return;
  anchoredPosition_ += now - written_;
  written_ = now;
}

void RectTransform::syncLocalPosition() { syncLocalPosition(parentRect()); }

void RectTransform::syncLocalPosition(const Rect& parent) {
  adoptExternalMove();
  Vector2 p = anchorReference(parent) + anchoredPosition_;
  localPosition.x = p.x;
  localPosition.y = p.y;
  written_ = p;
  hasWritten_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
  adoptExternalMove();
  return anchoredPosition_;
}

void RectTransform::setAnchorMin(Vector2 v) { setAnchors(v, anchorMax_); }
void RectTransform::setAnchorMax(Vector2 v) { setAnchors(anchorMin_, v); }

void RectTransform::setAnchors(Vector2 min, Vector2 max) {
  adoptExternalMove();
  // Layout groups set every child each frame; an unchanged value leaves the subtree alone.
  if (min == anchorMin_ && max == anchorMax_) {
    // Still needed, as the parent's rectangle may have changed since the last write.
    syncLocalPosition();
    return;
  }
  anchorMin_ = min;
  anchorMax_ = max;
  syncLocalPosition();
  if (gameObject()) syncSubtree(gameObject());
}

void RectTransform::setPivot(Vector2 v) {
  adoptExternalMove();
  if (v == pivot_) {
    syncLocalPosition();
    return;
  }
  pivot_ = v;
  // rect() is measured from the pivot, so a new pivot shifts the children's reference points even
  // at the same size.
  syncLocalPosition();
  if (gameObject()) syncSubtree(gameObject());
}

// No subtree sync: the rectangle is relative to the pivot, so moving the node leaves its
// children's local positions unchanged.
void RectTransform::setAnchoredPosition(Vector2 v) {
  adoptExternalMove();
  anchoredPosition_ = v;
  syncLocalPosition();
}

void RectTransform::setSizeDelta(Vector2 v) {
  adoptExternalMove();
  if (v == sizeDelta_) {
    syncLocalPosition();
    return;
  }
  sizeDelta_ = v;
  syncLocalPosition();
  if (gameObject()) syncSubtree(gameObject());
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::setOffsetMin(Vector2 v) {
  // offsetMin() also takes in a pending direct move, so it has to run before the fields change.
  Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  // Keeps the opposite corner still. With pivot 0.25 and offset 10, size 100 becomes 90 and the
  // position gains 7.5; the far edge stays 75 from the old position.
  anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
  syncLocalPosition();
  if (gameObject()) syncSubtree(gameObject());
}

void RectTransform::setOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  // Mirror case: with pivot 0.25 and offset 10 the position gains 2.5, which holds the min corner
  // in place.
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  syncLocalPosition();
  if (gameObject()) syncSubtree(gameObject());
}

void RectTransform::stretchToParent() {
  // Settles a pending direct move now; otherwise the sync below would add it to the zeroed
  // position.
  adoptExternalMove();
  anchorMin_ = Vector2::zero();
  anchorMax_ = Vector2::one();
  anchoredPosition_ = Vector2::zero();
  sizeDelta_ = Vector2::zero();
  syncLocalPosition();
  if (gameObject()) syncSubtree(gameObject());
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect parent = parentRect();
  Vector2 d = sizeDelta_;
  float parentSize = axis == 0 ? parent.width : parent.height;
  float span = axis == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
  // Inverts rectIn() for one axis: in a parent 400 wide with anchors 0.25 and 0.75, a size of 150
  // needs a delta of 150 - 200 = -50.
  d[axis] = size - parentSize * span;
  setSizeDelta(d);
}

Rect RectTransform::rect() const { return rectIn(parentRect()); }

Rect RectTransform::rectIn(const Rect& parent) const {
  Vector2 size = Vector2::Scale(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  // The origin is the pivot: size 200 with pivot 0.5 runs from -100 to 100.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> c = GetLocalCorners();
  Matrix4x4 m = localToWorldMatrix();
  for (Vector3& p : c) p = m.MultiplyPoint3x4(p);
  return c;
}

void RectTransform::readFields(const FieldReader& f) {
  Transform::readFields(f);
  anchorMin_ = f.vector2("anchorMin", anchorMin_);
  anchorMax_ = f.vector2("anchorMax", anchorMax_);
  pivot_ = f.vector2("pivot", pivot_);
  // A node's x and y come from its anchors; an absent position means none, not the old one.
  anchoredPosition_ = f.vector2("anchoredPosition", Vector2::zero());
  sizeDelta_ = f.vector2("sizeDelta", sizeDelta_);
  // Stops the sync from taking the position left by the base class's loading for a direct move.
  hasWritten_ = false;
  syncLocalPosition();
  // Offsets come last because they are solved against the loaded pivot and size, and override the
  // position and size delta.
  if (f.has("offsetMin")) setOffsetMin(f.vector2("offsetMin", {}));
  if (f.has("offsetMax")) setOffsetMax(f.vector2("offsetMax", {}));
}

bool ScreenPointToLocal(const RectTransform& rt, Vector2 screen, const Camera* camera, Vector2& local) {
  // Without a camera, screen pixels serve directly as world x and y, with a ray along +z.
  Ray ray = camera ? camera->ScreenPointToRay(screen) : Ray{{screen.x, screen.y, -1e5f}, {0, 0, 1}};
  Matrix4x4 inv = rt.worldToLocalMatrix();
  Vector3 o = inv.MultiplyPoint3x4(ray.origin);
  Vector3 d = inv.MultiplyVector(ray.direction);
  // A ray parallel to the plane never meets it, and the division below would blow up.
  if (std::abs(d.z) < 1e-8f) return false;
  // Solves for local z = 0: o.z = -10 and d.z = 2 give t = 5. A negative t means the plane lies
  // behind the ray's start; local is then left untouched.
  float t = -o.z / d.z;
  if (t < 0) return false;
  local = {o.x + d.x * t, o.y + d.y * t};
  return true;
}

}  // namespace engine::ui
