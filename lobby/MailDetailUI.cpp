/*
 * Plays the popup opening sound on start, if gm is set.
 */
#include "lobby/MailDetailUI.h"

#include "core/gamemanager.h"

void MailDetailUI::Start() {
  if (gm) gm->PlaySfx(ESfxType::PopUpOpen);
}
