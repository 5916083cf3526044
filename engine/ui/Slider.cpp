/*
 * Keeps a value within a range and shows it through the anchors of an optional fill and handle.
 * Values that come from code, the pointer or a layout pass through clampValue(), and setValue()
 * notifies listeners only if the stored result differs. Pointer input becomes a fraction of the
 * track first, then a value in the range.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Slider::clampValue(float v) const {
  if (std::isnan(v)) v = min_;
  // The range may run downwards, but Clamp gets its bounds in ascending order.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = max;
  // Fits the old value to the new range, raising the event if that changes it. The visuals are
  // redrawn either way, since the same value now sits at another fraction.
  setValue(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = clampValue(v);
  updateVisuals();
}

void Slider::setValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Invoke(value_);
}

// Also works for a downward range: from 10 to 0, the value 8 gives -2 / -10 = 0.2. An empty range
// gives 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::setNormalizedValue(float n) { setValue(min_ + (max_ - min_) * Mathf::Clamp01(n)); }

void Slider::updateVisuals() {
  float n = normalizedValue();
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  if (RectTransform* fill = RectTransform::of(fillRect.get())) {
    Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
    // The fill grows from the end where the value is lowest: at n = 0.3 it covers 0 to 0.3, or 0.7
    // to 1 when reversed. Anchors on the other axis are kept.
    amin[axis] = reversed ? 1 - n : 0;
    amax[axis] = reversed ? 1 : n;
    fill->setAnchors(amin, amax);
  }
  if (RectTransform* handle = RectTransform::of(handleRect.get())) {
    Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
    // Both anchors share one point, so the handle moves along the track without being stretched.
    amin[axis] = amax[axis] = reversed ? 1 - n : n;
    handle->setAnchors(amin, amax);
  }
}

void Slider::setFromPointer(const PointerEventData& e) {
  RectTransform* rt = RectTransform::of(gameObject());
  Vector2 local;
  if (!rt || !ScreenPointToLocal(*rt, e.position, e.pressEventCamera.get(), local)) return;
  Rect r = rt->rect();
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  float size = r.size()[axis];
  if (size <= 0) return;
  float n = Mathf::Clamp01((local[axis] - r.min()[axis]) / size);
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // With whole numbers the value snaps: on a range of 0 to 10, a fraction of 0.37 gives 3.7,
  // stored as 4.
  setNormalizedValue(reversed ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) setFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) setFromPointer(e);
}

void Slider::Awake() {
  Selectable::Awake();
  updateVisuals();
}

void Slider::readFields(const FieldReader& f) {
  Selectable::readFields(f);
  min_ = f.number("minValue", min_);
  max_ = f.number("maxValue", max_);
  wholeNumbers = f.boolean("wholeNumbers", wholeNumbers);
  direction = f.choice("direction",
                       {{"LeftToRight", SliderDirection::LeftToRight},
                        {"RightToLeft", SliderDirection::RightToLeft},
                        {"BottomToTop", SliderDirection::BottomToTop},
                        {"TopToBottom", SliderDirection::TopToBottom}},
                       direction);
  if (f.has("fillRect")) fillRect = f.node("fillRect");
  if (f.has("handleRect")) handleRect = f.node("handleRect");
  // Read last, because clamping needs the range and wholeNumbers from above.
  value_ = clampValue(f.number("value", value_));
}

void Slider::remapReferences(const CloneMap& map) {
  Selectable::remapReferences(map);
  if (GameObject* g = fillRect.get()) fillRect = map.map(g);
  if (GameObject* g = handleRect.get()) handleRect = map.map(g);
}

}  // namespace engine::ui
