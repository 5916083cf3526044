#pragma once
// A scrollbar: a handle along a track, value 0 to 1, the handle's length `size` of the track.
//
//   auto* bar = go->AddComponent<Scrollbar>();
//   bar->handleRect = handle;                 // a child of the track (this node's child area)
//   bar->onValueChanged.AddListener([](float v) { ... });
//   bar->setValue(0.5f);                      // clamped to [0, 1]
//   scrollView->setHorizontalScrollbar(bar);  // a scroll view keeps it and its content in step

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  ENGINE_CLONEABLE(Scrollbar)
  Handle<GameObject> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  float size() const { return size_; }
  void setSize(float s);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData&) override {}
  void Awake() override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 private:
  void updateVisuals();
  void setFromPointer(const PointerEventData& e);
  int axis() const;
  bool reversed() const;
  float value_ = 0;
  float size_ = 0.2f;
};

}  // namespace engine::ui
