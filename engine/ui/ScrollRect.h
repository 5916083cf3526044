#pragma once
// A scroll view: a content node dragged inside a viewport.
//
//   auto* sv = go->AddComponent<ScrollRect>();
//   sv->content = contentNode;  sv->viewport = viewportNode;   // viewport: default this node
//   sv->horizontal = false;                                     // vertical list
//   sv->movementType = MovementType::Clamped;                   // or Elastic, Unrestricted
//   sv->setVerticalNormalizedPosition(1);                       // 1 top, 0 bottom
//   sv->onValueChanged.AddListener([](Vector2 normalized) { ... });
//   sv->handOffToParent = true;   // a drag across its axis scrolls the parent scroll view
//   sv->setHorizontalScrollbar(bar);            // value follows the content, and moves it
//
// The content is expected to be a child of the viewport. After a drag the content coasts
// (inertia, slowed by decelerationRate per second) and, when elastic, springs back inside
// the viewport in about `elasticity` seconds; a clamped view never leaves it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Rect.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;
class Scrollbar;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public engine::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  ENGINE_CLONEABLE(ScrollRect)
  Handle<GameObject> content;
  Handle<GameObject> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  bool handOffToParent = false;
  UiEvent<Vector2> onValueChanged;

  // Scrollbars kept in step with the content both ways (none to unlink).
  void setHorizontalScrollbar(Scrollbar* bar) { linkScrollbar(bar, 0); }
  void setVerticalScrollbar(Scrollbar* bar) { linkScrollbar(bar, 1); }
  Scrollbar* horizontalScrollbar() const { return bars_[0].get(); }
  Scrollbar* verticalScrollbar() const { return bars_[1].get(); }

  Vector2 velocity() const { return velocity_; }
  void setVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
  }
  void setNormalizedPosition(Vector2 v) {
    setHorizontalNormalizedPosition(v.x);
    setVerticalNormalizedPosition(v.y);
  }
  float horizontalNormalizedPosition() const { return normalized(0); }
  float verticalNormalizedPosition() const { return normalized(1); }
  void setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
  void setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }

  RectTransform* contentRect() const;
  RectTransform* viewRect() const;
  // The parent scroll view a drag is handed to (the nearest above this one).
  ScrollRect* parentScroll() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void Awake() override;
  void LateUpdate() override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 private:
  struct Bounds2 {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  Bounds2 viewBounds() const;
  Bounds2 contentBounds() const;
  Vector2 calculateOffset(Vector2 delta) const;
  float normalized(int axis) const;
  void setNormalized(float value, int axis);
  void setContentPosition(Vector2 p);
  bool localCursor(const PointerEventData& e, Vector2& out) const;
  bool wantsParent(const PointerEventData& e) const;
  void linkScrollbar(Scrollbar* bar, int axis);
  void updateScrollbars();

  Vector2 velocity_;
  bool dragging_ = false;
  bool forParent_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  Handle<Scrollbar> bars_[2];
  int barListeners_[2] = {0, 0};
  Handle<GameObject> pendingBars_[2];
};

}  // namespace engine::ui
