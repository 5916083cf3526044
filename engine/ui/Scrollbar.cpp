/*
 * Turns a pointer position on the track into a value from 0 to 1, and shows value and size by
 * placing the handle's anchors. Pointer input goes through setValue(), which notifies listeners
 * only on a real change. SetValueWithoutNotify() and setSize() redraw silently, so an owner can
 * mirror its own state here without an echo.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

int Scrollbar::axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value_ = std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
  updateVisuals();
}

void Scrollbar::setValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Scrollbar::setSize(float s) {
  size_ = std::isnan(s) ? 0.0f : Mathf::Clamp01(s);
  updateVisuals();
}

void Scrollbar::updateVisuals() {
  RectTransform* handle = RectTransform::of(handleRect.get());
  if (!handle) return;
  float start = value_ * (1 - size_);
  // The same gap is measured from the other end. With size 0.2 and value 0.25 the start is 0.2, or
  // 0.6 when reversed, so the handle covers 0.6 to 0.8.
  if (reversed()) start = 1 - size_ - start;
  Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
  amin[axis()] = start;
  amax[axis()] = start + size_;
  handle->setAnchors(amin, amax);
}

void Scrollbar::setFromPointer(const PointerEventData& e) {
  RectTransform* rt = RectTransform::of(gameObject());
  Vector2 local;
  if (!rt || !ScreenPointToLocal(*rt, e.position, e.pressEventCamera.get(), local)) return;
  Rect r = rt->rect();
  int a = axis();
  // The handle's centre follows the pointer; its free travel is the track minus its length.
  float travel = r.size()[a] * (1 - size_);
  // A handle as long as its track has nowhere to go, and the division below needs a positive
  // travel.
  if (travel <= 0) return;
  // On a track from 0 to 100 with size 0.2, travel is 80 and a pointer at 50 gives (50 - 10) / 80
  // = 0.5. Within half a handle of an end the result leaves 0 to 1, and setValue() clamps it.
  float n = (local[a] - r.min()[a] - r.size()[a] * size_ * 0.5f) / travel;
  setValue(reversed() ? 1 - n : n);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) setFromPointer(e);
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (IsInteractable()) setFromPointer(e);
}

void Scrollbar::Awake() {
  Selectable::Awake();
  updateVisuals();
}

void Scrollbar::readFields(const FieldReader& f) {
  Selectable::readFields(f);
  if (f.has("handleRect")) handleRect = f.node("handleRect");
  direction = f.choice("direction",
                       {{"LeftToRight", SliderDirection::LeftToRight},
                        {"RightToLeft", SliderDirection::RightToLeft},
                        {"BottomToTop", SliderDirection::BottomToTop},
                        {"TopToBottom", SliderDirection::TopToBottom}},
                       direction);
  size_ = Mathf::Clamp01(f.number("size", size_));
  // Written directly, so loading raises no event; Awake() places the handle.
  value_ = Mathf::Clamp01(f.number("value", value_));
}

void Scrollbar::remapReferences(const CloneMap& map) {
  Selectable::remapReferences(map);
  if (GameObject* g = handleRect.get()) handleRect = map.map(g);
}

}  // namespace engine::ui
