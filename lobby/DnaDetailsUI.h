#pragma once
// The DNA detail popup's own part: the opening sound and its dismiss button "btn_x", which
// destroys the popup at once. The lobby fills the texts and the purchase button.
//
//   popup->AddComponent<DnaDetailsUI>()->gm = &manager;   // before its first frame

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Button;
}

class gamemanager;

class DnaDetailsUI : public engine::Component {
 public:
  static constexpr const char* CloseButtonPath = "btn_x";

  gamemanager* gm = nullptr;  // not owned; nullptr: silent

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Handle<engine::ui::Button> close_;
};
