#pragma once
// The mail detail view's own part: the opening sound when it starts. The lobby fills the
// view's texts, rewards and buttons.
//
//   popup->AddComponent<MailDetailUI>()->gm = &manager;   // before its first frame

#include "engine/core/Component.h"

class gamemanager;

class MailDetailUI : public engine::Component {
 public:
  gamemanager* gm = nullptr;  // not owned; nullptr: silent

  void Start() override;
};
