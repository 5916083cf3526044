#pragma once
// Fits its rectangle to the screen's safe area (the part not covered by notches and rounded
// corners) by setting its anchors, once, when it wakes: a later rotation does not refit it.
//
//   ui.setSafeArea({0, 90, 1080, 2160});           // the platform's rectangle, in pixels
//   node->AddComponent<SafeArea>();                  // or "SafeArea" in a layout
//
// Without a UI system or with an empty screen nothing is changed (logged).

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace engine::ui {
class RectTransform;
}

class SafeArea : public engine::Component {
 public:
  ENGINE_CLONEABLE(SafeArea)

  engine::ui::RectTransform* rectTransform = nullptr;
  engine::Rect safeArea;  // pixels: x, y, width, height
  engine::Vector2 minAnchor, maxAnchor;

  void Awake() override { init(); }
  void init();

  // The anchors of `area` on a screen of width x height pixels.
  static void Anchors(engine::Rect area, float width, float height, engine::Vector2& min, engine::Vector2& max);

 protected:
  bool wantsFrameCalls() const override { return false; }
};
