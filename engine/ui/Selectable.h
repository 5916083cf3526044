#pragma once
// The base of pressable widgets: interactable, and a colour tint on a target graphic for
// the normal, pressed and disabled states.
//
//   button->setInteractable(false);          // ignores the pointer, tints disabledColor
//   button->targetGraphic = image;           // default: the graphic on the same object

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Selectable : public engine::Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Handle<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool isPressed() const { return pressed_; }
  // Interactable, enabled and active.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void Awake() override;
  void OnDisable() override;
  void readFields(const FieldReader& fields) override;
  void remapReferences(const CloneMap& map) override;

 protected:
  bool wantsFrameCalls() const override { return false; }
  void refreshTint();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine::ui
