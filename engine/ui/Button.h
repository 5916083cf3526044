#pragma once
// A button: click listeners, called when a press is released on it.
//
//   auto* b = go->AddComponent<Button>();       // with an Image to hit
//   b->onClick.RemoveAllListeners();
//   b->onClick.AddListener([this] { OnYes(); });
//   b->setInteractable(false);                  // clicks are ignored

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(Button)
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // A click from code (keyboard, tutorial scripts); ignored when not interactable.
  void Press();
};

}  // namespace engine::ui
