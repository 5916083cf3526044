#pragma once
// A value between min and max, dragged along the slider's rectangle.
//
//   auto* s = go->AddComponent<Slider>();
//   s->fillRect = fill;  s->handleRect = knob;     // nodes resized / moved to show the value
//   s->onValueChanged.AddListener([](float v) { ... });
//   s->setValue(0.4f);                             // clamped; whole numbers when asked

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  ENGINE_CLONEABLE(Slider)
  Handle<GameObject> fillRect;
  Handle<GameObject> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setRange(float min, float max);
  float value() const { return value_; }
  // Clamped to the range; NaN counts as the minimum.
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float n);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData&) override {}
  void Awake() override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 private:
  float clampValue(float v) const;
  void updateVisuals();
  void setFromPointer(const PointerEventData& e);
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace engine::ui
