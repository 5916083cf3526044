#pragma once
// A transform with a rectangle, placed relative to its parent's rectangle.
//
//   auto* rt = RectTransform::ensure(go);          // replaces a plain transform once
//   rt->setAnchors({0, 0}, {1, 1});                 // stretch over the parent...
//   rt->setOffsets({10, 10}, {-10, -10});           // ...with a 10-unit margin
//   rt->setAnchoredPosition({0, -40});              // or: centred anchors and a size
//   rt->setSizeDelta({300, 80});
//   Rect r = rt->rect();                            // local, relative to the pivot
//   auto corners = rt->GetWorldCorners();           // bottom-left, top-left, top-right, bottom-right
//
// The truth is anchors, pivot, anchored position and size delta; localPosition (x, y) is
// derived from them and the parent's rectangle. Code that writes localPosition directly
// (setPosition of a damage number) is noticed and taken as the new anchored position.

#include <array>

#include "engine/core/Rect.h"
#include "engine/core/Transform.h"

namespace engine {
class GameObject;
class Camera;
}  // namespace engine

namespace engine::ui {

class RectTransform final : public engine::Transform {
 public:
  ENGINE_CLONEABLE(RectTransform)

  // The object's rect transform, replacing its plain transform on first use. Templates
  // make one from a "RectTransform" entry, and live copies copy it whole.
  static RectTransform* ensure(GameObject* go);
  // The object's rect transform, or nullptr when it has a plain one.
  static RectTransform* of(const GameObject* go);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vector2 v);
  void setAnchorMax(Vector2 v);
  void setAnchors(Vector2 min, Vector2 max);
  // Moves the rectangle so the pivot lands elsewhere; the corners stay put.
  void setPivot(Vector2 v);
  void setAnchoredPosition(Vector2 v);
  void setSizeDelta(Vector2 v);
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void setOffsetMin(Vector2 v);
  void setOffsetMax(Vector2 v);
  void setOffsets(Vector2 min, Vector2 max) {
    setOffsetMin(min);
    setOffsetMax(max);
  }
  // Anchors (0, 0)-(1, 1) with zero offsets: exactly the parent's rectangle.
  void stretchToParent();
  // Sets the size along one axis (0 x, 1 y) whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Local rectangle, relative to the pivot.
  Rect rect() const;
  // The same, for a caller that already holds the parent's rectangle: rect() walks up to the
  // root, which a top-down pass over a deep tree must not do at every node.
  Rect rectIn(const Rect& parent) const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Writes localPosition from the anchored position and the parent's current rectangle;
  // the layout pass calls it top-down so children follow a parent that changed size.
  void syncLocalPosition();
  void syncLocalPosition(const Rect& parent);

  void readFields(const FieldReader& fields) override;

 private:
  Rect parentRect() const;
  Vector2 anchorReference(const Rect& parent) const;
  void adoptExternalMove() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.0f, 100.0f};
  // localPosition as we last wrote it, to notice writes from elsewhere.
  mutable Vector2 written_;
  mutable bool hasWritten_ = false;
};

// A screen point (pixels, origin bottom left) in rt's local plane, seen through `camera`
// (none: the canvas maps units to pixels directly). False when the plane is edge-on or behind.
bool ScreenPointToLocal(const RectTransform& rt, Vector2 screen, const Camera* camera, Vector2& local);

}  // namespace engine::ui
