/*
 * Tracks whether a widget is interactable and pressed, and turns that state into a tint on its
 * target graphic. Fields are only stored on load; Awake() finds a default graphic and applies the
 * first tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace engine::ui {

void Selectable::setInteractable(bool on) {
  interactable_ = on;
  // A press in progress is dropped, so the widget does not look pressed when it is made
  // interactable again.
  if (!on) pressed_ = false;
  refreshTint();
}

void Selectable::refreshTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // Disabled wins over pressed, and pressed over normal.
  g->setTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  refreshTint();
}

// Has no interactable check, so a release always ends the press.
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  refreshTint();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  refreshTint();
}

void Selectable::OnDisable() { pressed_ = false; }

void Selectable::readFields(const FieldReader& f) {
  interactable_ = f.boolean("interactable", interactable_);
  if (f.has("targetGraphic"))
    if (GameObject* go = f.node("targetGraphic")) targetGraphic = go->GetComponent<Graphic>();
  normalColor = f.color("normalColor", normalColor);
  pressedColor = f.color("pressedColor", pressedColor);
  disabledColor = f.color("disabledColor", disabledColor);
}

void Selectable::remapReferences(const CloneMap& map) {
  if (Graphic* g = targetGraphic.get()) targetGraphic = dynamic_cast<Graphic*>(map.map(g));
}

}  // namespace engine::ui
