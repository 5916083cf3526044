/*
 * Plays the opening sound of a popup and wires its close button so that a click plays a sound and
 * destroys the popup's object.
 */
#include "lobby/DnaDetailsUI.h"

#include "core/gamemanager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

void DnaDetailsUI::Start() {
  if (gm) gm->PlaySfx(ESfxType::PopUpOpen);
  engine::GameObject* node = gameObject()->Find(CloseButtonPath);
  close_ = node ? node->GetComponent<engine::ui::Button>() : nullptr;
  engine::ui::Button* button = close_.get();
  if (!button) {
    engine::log::warning("DNA popup: no button \"", CloseButtonPath, "\"");
    return;
  }
  button->onClick.RemoveAllListeners();
  // Handles, not pointers, go into the listener: either object may be gone by the time of a click,
  // and get() then gives null.
  engine::Handle<engine::GameObject> self(gameObject());
  engine::Handle<gamemanager> sound(gm);
  button->onClick.AddListener([self, sound] {
    engine::GameObject* open = self.get();
    if (!open) return;
    if (gamemanager* g = sound.get()) g->PlaySfx(ESfxType::ButtonSelect);
    open->scene().Destroy(open);
  });
}

void DnaDetailsUI::OnDestroy() {
  if (engine::ui::Button* button = close_.get()) button->onClick.RemoveAllListeners();
}
