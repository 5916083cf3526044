// The stage HUD's end-of-stage screens: the revive offer of a death and the fail and clear
// screens. The stage mode decides when they open and what their buttons do; this side lays
// out what they show.

#include <string>

#include "core/ExtensionMethod.h"
#include "core/gamemanager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "hud/IngameUI.h"

using engine::GameObject;

namespace {

// A button that plays the button sound and then runs the stage's action, if any.
std::function<void()> withSound(std::function<void()> action, std::function<void()> sound) {
  return [action = std::move(action), sound = std::move(sound)] {
    sound();
    if (action) action();
  };
}

}  // namespace

engine::Handle<GameObject> IngameUI::openRevive(const ReviveOfferView& view, ReviveOfferButtons buttons) {
  GameObject* offer = load(reviveLayout);
  if (!offer) return {};
  auto sound = [this] { playSfxButton(); };
  show(offer, reviveAdPath, view.adButton);
  onPress(offer, reviveAdButtonPath, withSound(std::move(buttons.ad), sound));
  onPress(offer, reviveOkButtonPath, withSound(std::move(buttons.ok), sound));
  onPress(offer, reviveNoButtonPath, withSound(std::move(buttons.no), sound));
  // Exactly one price shows: the coins while the player holds some, else the gems.
  const bool coins = view.revivalCoins > 0;
  show(offer, reviveCoinPath, coins);
  show(offer, reviveGemPath, !coins);
  setText(offer, reviveCoinLabelPath, std::to_string(view.revivalCoins) + "/" + std::to_string(view.coinCost));
  std::string gems = ExtensionMethod::Format(int64_t{view.gems}) + "/" + std::to_string(view.gemCost);
  if (view.gems < view.gemCost) gems = "<color=#ff0000>" + gems + "</color>";
  setText(offer, reviveGemLabelPath, gems);
  return engine::Handle<GameObject>(offer);
}

void IngameUI::setReviveCount(GameObject* offer, int32_t count) {
  if (offer) setText(offer, reviveCountPath, std::to_string(count));
}

engine::Handle<GameObject> IngameUI::openStageFail(const StageResultView& view, std::function<void()> toLobby) {
  GameObject* screen = load(stageFailLayout);
  if (!screen) return {};
  setText(screen, failTimePath, clockText(view.seconds));
  setText(screen, failBestPath, localize("BEST:") + " " + clockText(view.bestSeconds));
  setText(screen, failKillPath, std::to_string(view.kills));
  onPress(screen, resultLobbyButtonPath, withSound(std::move(toLobby), [this] { playSfxButton(); }));
  onPress(screen, resultDamageButtonPath, [this] { SetTotalDamageUI(); });
  return engine::Handle<GameObject>(screen);
}

engine::Handle<GameObject> IngameUI::openStageClear(const StageResultView& view, std::function<void()> toLobby) {
  GameObject* screen = load(stageClearLayout);
  if (!screen) return {};
  std::string title = localize("STAGE<0>");
  if (size_t at = title.find("<0>"); at != std::string::npos)
    title.replace(at, 3, std::to_string(view.stage));
  else
    engine::log::warning("HUD: the text of \"STAGE<0>\" has no <0>; the stage number is not shown");
  setText(screen, clearStagePath, title);
  setText(screen, clearKillPath, std::to_string(view.kills));
  onPress(screen, resultLobbyButtonPath, withSound(std::move(toLobby), [this] { playSfxButton(); }));
  onPress(screen, resultDamageButtonPath, [this] { SetTotalDamageUI(); });
  return engine::Handle<GameObject>(screen);
}
