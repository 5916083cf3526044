#pragma once
// Gives a templated node its rect transform. Layouts list it first among a node's components:
//
//   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//    "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}          (or "offsetMin" / "offsetMax")
//
// Templates build every node with a plain transform; reading this record swaps in a
// RectTransform and fills it. It also carries the rectangle through a live copy
// (Instantiate of an object), which copies plain transforms only.

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine::ui {

class RectTransformRecord : public engine::Component {
 public:
  std::unique_ptr<engine::Component> clone() const override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  bool carries_ = false;  // a copy made by clone(), with the original's rectangle
  Vector2 anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_;
};

}  // namespace engine::ui
