/*
 * Moves a content node inside a viewport by drag, coasting, spring-back or scrollbar. Content and
 * view are compared as boxes in the viewport's local space, which gives both the correction at the
 * edges and the normalized position. The drag handlers move the content at once; LateUpdate()
 * coasts or springs when no drag is on, measures velocity during one, raises onValueChanged and
 * refreshes the scrollbars. Scrollbars from a layout or a copy wait in pendingBars_ until Awake()
 * links them.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine::ui {
namespace {

// Shortens a distance past the edge so that it flattens out and stays below viewSize. With over
// 100 and viewSize 200 the result is (1 - 1 / 1.275) * 200, about 43.
float rubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}

// One step of a critically damped spring, with a polynomial in place of exp(x). The caller keeps
// speed between steps, and dt must be above zero.
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that passes the target lands on it and stops, so the spring does not swing to the other
  // side.
  if ((target - current > 0) == (out > target)) {
    out = target;
    speed = (out - target) / dt;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::contentRect() const { return RectTransform::of(content.get()); }

RectTransform* ScrollRect::viewRect() const {
  RectTransform* v = RectTransform::of(viewport.get());
  return v ? v : RectTransform::of(gameObject());
}

ScrollRect* ScrollRect::parentScroll() const {
  GameObject* p = gameObject()->parent();
  return p ? p->GetComponentInParent<ScrollRect>() : nullptr;
}

ScrollRect::Bounds2 ScrollRect::viewBounds() const {
  RectTransform* v = viewRect();
  Rect r = v ? v->rect() : Rect();
  return {r.min(), r.max()};
}

ScrollRect::Bounds2 ScrollRect::contentBounds() const {
  RectTransform* c = contentRect();
  RectTransform* v = viewRect();
  if (!c || !v) return {};
  Vector2 mn{INFINITY, INFINITY}, mx{-INFINITY, -INFINITY};
  for (Vector3 w : c->GetWorldCorners()) {
    Vector3 p = v->InverseTransformPoint(w);
    mn = Vector2::Min(mn, {p.x, p.y});
    mx = Vector2::Max(mx, {p.x, p.y});
  }
  // Content smaller than the view counts as view-sized, anchored at its pivot.
  Bounds2 view = viewBounds();
  for (int a = 0; a < 2; ++a) {
    // With a view 100 high, content 60 high and pivot y 1, the whole excess of 40 goes below, so
    // short content rests against the top.
    float excess = view.size()[a] - (mx[a] - mn[a]);
    if (excess > 0) {
      mn[a] -= excess * c->pivot()[a];
      mx[a] += excess * (1 - c->pivot()[a]);
    }
  }
  return {mn, mx};
}

// The extra shift that makes content moved by delta cover the view again, zero on a locked axis.
// For a view 0 to 100 and content -150 to 50 after the move, the high edge is 50 short, so the
// offset is +50.
Vector2 ScrollRect::calculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds2 view = viewBounds(), b = contentBounds();
  bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    float mn = b.min[a] + delta[a], mx = b.max[a] + delta[a];
    if (mn > view.min[a])
      offset[a] = view.min[a] - mn;
    else if (mx < view.max[a])
      offset[a] = view.max[a] - mx;
  }
  return offset;
}

// Gives 0 with the low edges aligned and 1 with the high edges aligned. A view 0 to 100 over
// content -150 to 150 hides 200 units, so the result is 150 / 200 = 0.75.
float ScrollRect::normalized(int axis) const {
  Bounds2 view = viewBounds(), b = contentBounds();
  float hidden = b.size()[axis] - view.size()[axis];
  if (hidden <= 0.0001f) return view.min[axis] > b.min[axis] + 0.0001f ? 1.0f : 0.0f;
  return (view.min[axis] - b.min[axis]) / hidden;
}

void ScrollRect::setNormalized(float value, int axis) {
  RectTransform* c = contentRect();
  if (!c || std::isnan(value)) return;
  Bounds2 view = viewBounds(), b = contentBounds();
  float hidden = b.size()[axis] - view.size()[axis];
  float wantedMin = view.min[axis] - value * hidden;
  Vector2 p = c->anchoredPosition();
  // The distance is in viewport units, so this needs the content's parent to share the viewport's
  // axes and scale.
  p[axis] += wantedMin - b.min[axis];
  c->setAnchoredPosition(p);
  // Otherwise coasting would carry the content away from the position just set.
  velocity_[axis] = 0;
}

void ScrollRect::setContentPosition(Vector2 p) {
  RectTransform* c = contentRect();
  if (!c) return;
  Vector2 now = c->anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (!(p == now)) c->setAnchoredPosition(p);
}

bool ScrollRect::localCursor(const PointerEventData& e, Vector2& out) const {
  RectTransform* v = viewRect();
  return v && ScreenPointToLocal(*v, e.position, e.pressEventCamera.get(), out);
}

// A vertical-only list dragged by (30, 10) from the press point gives the drag away. Equal
// distances count as vertical.
bool ScrollRect::wantsParent(const PointerEventData& e) const {
  if (!handOffToParent || !parentScroll()) return false;
  Vector2 d = e.position - e.pressPosition;
  bool mostlyHorizontal = std::abs(d.x) > std::abs(d.y);
  return mostlyHorizontal ? !horizontal : !vertical;
}

void ScrollRect::linkScrollbar(Scrollbar* bar, int axis) {
  if (Scrollbar* old = bars_[axis].get()) old->onValueChanged.RemoveListener(barListeners_[axis]);
  bars_[axis] = bar;
  barListeners_[axis] = 0;
  if (!bar) return;
  // The listener holds a handle, so a call after this view is gone does nothing.
  Handle<ScrollRect> self(this);
  barListeners_[axis] = bar->onValueChanged.AddListener([self, axis](float v) {
    if (ScrollRect* s = self.get()) s->setNormalized(v, axis);
  });
  updateScrollbars();
}

void ScrollRect::updateScrollbars() {
  Bounds2 view = viewBounds(), b = contentBounds();
  for (int a = 0; a < 2; ++a) {
    Scrollbar* bar = bars_[a].get();
    if (!bar) continue;
    float contentSize = b.size()[a];
    bar->setSize(contentSize > 0 ? view.size()[a] / contentSize : 1);
    // With a notification, the bar's listener would call setNormalized() and zero the velocity
    // while the content coasts.
    bar->SetValueWithoutNotify(normalized(a));
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  // Decided once per drag, so its later moves and its end go to the same view even if the
  // direction changes.
  forParent_ = wantsParent(e);
  if (forParent_) {
    if (ScrollRect* p = parentScroll()) p->OnBeginDrag(e);
    return;
  }
  RectTransform* c = contentRect();
  if (!c || !localCursor(e, pointerStart_)) return;
  contentStart_ = c->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (forParent_) {
    if (ScrollRect* p = parentScroll()) p->OnDrag(e);
    return;
  }
  RectTransform* c = contentRect();
  Vector2 cursor;
  if (!dragging_ || !c || !localCursor(e, cursor)) return;
  // Measured from the start of the drag, not from the last event, so distance held back at an edge
  // is not lost when the pointer returns.
  Vector2 position = contentStart_ + (cursor - pointerStart_);
  Vector2 offset = calculateOffset(position - c->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    Bounds2 view = viewBounds();
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= rubberDelta(offset[a], view.size()[a]);
  }
  setContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (forParent_) {
    forParent_ = false;
    if (ScrollRect* p = parentScroll()) p->OnEndDrag(e);
    return;
  }
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = contentRect();
  if (!c) return;
  float dt = scene().clock().unscaledDeltaTime();
  Vector2 offset = calculateOffset({});
  if (!dragging_ && dt > 0 && (!(offset == Vector2::zero()) || !(velocity_ == Vector2::zero()))) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        position[a] = smoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowing independent of frame rate: at 0.135, a speed of
        // 1000 falls to 135 after one second.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    // This step may have crossed an edge, so the new position is checked again before it is
    // written.
    if (movementType == MovementType::Clamped) position += calculateOffset(position - c->anchoredPosition());
    setContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
    // Moves a sixth of the way to the measured speed at 60 frames a second, so one jerky frame
    // does not decide the throw.
    velocity_ = Vector2::LerpUnclamped(velocity_, fresh, Mathf::Clamp01(dt * 10));
  }
  Vector2 now = c->anchoredPosition();
  // Comparing with the last frame reports moves by drag, scrollbar or other code alike, at most
  // once a frame; the first frame reports nothing.
  if (hasPrev_ && !(now == prevPosition_)) onValueChanged.Invoke(normalizedPosition());
  updateScrollbars();
  prevPosition_ = now;
  hasPrev_ = true;
}

void ScrollRect::readFields(const FieldReader& f) {
  if (f.has("content")) content = f.node("content");
  if (f.has("viewport")) viewport = f.node("viewport");
  horizontal = f.boolean("horizontal", horizontal);
  vertical = f.boolean("vertical", vertical);
  movementType = f.choice("movementType",
                          {{"Unrestricted", MovementType::Unrestricted},
                           {"Elastic", MovementType::Elastic},
                           {"Clamped", MovementType::Clamped}},
                          movementType);
  elasticity = f.number("elasticity", elasticity);
  inertia = f.boolean("inertia", inertia);
  decelerationRate = f.number("decelerationRate", decelerationRate);
  handOffToParent = f.boolean("handOffToParent", handOffToParent);
  if (f.has("horizontalScrollbar"))
    if (GameObject* g = f.node("horizontalScrollbar")) pendingBars_[0] = g;
  if (f.has("verticalScrollbar"))
    if (GameObject* g = f.node("verticalScrollbar")) pendingBars_[1] = g;
}

void ScrollRect::Awake() {
  // Scrollbars named in a layout are linked once every component of it exists.
  for (int a = 0; a < 2; ++a)
    if (GameObject* g = pendingBars_[a].get()) linkScrollbar(g->GetComponent<Scrollbar>(), a);
  for (auto& p : pendingBars_) p.reset();
}

void ScrollRect::remapReferences(const CloneMap& map) {
  if (GameObject* g = content.get()) content = map.map(g);
  if (GameObject* g = viewport.get()) viewport = map.map(g);
  // The copy listens to the copied scrollbars, not the original's.
  for (int a = 0; a < 2; ++a) {
    Scrollbar* old = bars_[a].get();
    bars_[a].reset();
    barListeners_[a] = 0;
    // Awake() does the linking, so this has to run before it.
    if (old) pendingBars_[a] = map.map(old->gameObject());
  }
}

}  // namespace engine::ui
