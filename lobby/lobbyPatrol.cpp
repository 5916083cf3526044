// Patrol: the idle rewards the server accrues for up to 24 hours, claimed once ten minutes
// have accrued, and the quick-earnings popup that pays a batch at once for an ad or energy.
// The server computes every amount and time; these popups show them and send the requests.
#include <algorithm>
#include <string>

#include "core/ExtensionMethod.h"
#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "lobby/LobbyClock.h"
#include "lobby/lobbymode.h"

namespace {

using std::chrono::seconds;

// Both popups are searched with this path, the main one in SetPatrolInfo and the quick one in
// SetPatrolQuickUI, so their layouts must keep the same node names down to Content.
constexpr const char* kPatrolRewardsPath = "panel/content/patrol_rewards/Scroll View/Viewport/Content";
constexpr const char* kAdButtonPath = "panel/btn_bottom/btn_ad_free";
constexpr const char* kEnergyButtonPath = "panel/btn_bottom/btn_purchase_energy";
constexpr seconds kClaimAfter{10 * 60};
constexpr int64_t kFullDay = 24 * 3600;

// FillPattern takes two values, so it handles <0> and <1>, and the third is put in here. Hours,
// minutes and seconds go in that order.
std::string fill3(std::string pattern, int64_t a, int64_t b, int64_t c) {
  pattern = FillPattern(std::move(pattern), TwoDigits(static_cast<int>(a)), TwoDigits(static_cast<int>(b)));
  const std::string third = TwoDigits(static_cast<int>(c));
  // The search resumes behind the inserted digits. A translation may therefore repeat <2> or leave
  // it out, and the loop still ends.
  for (size_t at = pattern.find("<2>"); at != std::string::npos; at = pattern.find("<2>", at + third.size()))
    pattern.replace(at, 3, third);
  return pattern;
}

// The server's seconds to full, within 0 .. 24 h: a time outside shows the nearest end.
seconds toFull(int64_t remainFullTime) {
  // For example -5 becomes 0 and 90000 becomes 86400, each with a warning. A value already in
  // range passes unchanged and unlogged.
  const int64_t full = std::clamp<int64_t>(remainFullTime, 0, kFullDay);
  if (full != remainFullTime)
    engine::log::warning("lobby: patrol time to full ", remainFullTime, " s is outside 0 .. ", kFullDay);
  return seconds{full};
}

}  // namespace

std::string lobbymode::PatrolElapsedText(seconds elapsed) const {
  const int64_t total = elapsed.count();
  const int64_t minutes = total / 60 % 60, secs = total % 60;
  // A full day needs its own case: 86400 / 3600 % 24 is 0, so the next test would fail and the
  // text would drop to minutes and seconds, all zero. Here it gives 24, 0, 0. Below a day, 3725 s
  // gives 1, 2, 5 and 3540 s uses the short form with 59, 0.
  if (total >= 24 * 3600) return fill3(localize("<0>h <1>m <2>s"), total / 3600, minutes, secs);
  if (total / 3600 % 24 != 0) return fill3(localize("<0>h <1>m <2>s"), total / 3600 % 24, minutes, secs);
  return FillPattern(localize("<0>m <1>s"), TwoDigits(static_cast<int>(minutes)), TwoDigits(static_cast<int>(secs)));
}

// The countdown on the claim button. 59 s uses the seconds-only pattern, 60 s gives 1 minute 0
// seconds, and the whole ten-minute wait gives 10 and 0. SetTime passes no negative value.
std::string lobbymode::PatrolWaitText(seconds require) const {
  const int64_t total = require.count();
  if (total < 60) return FillPattern(localize("<0>s"), TwoDigits(static_cast<int>(total)), "");
  return FillPattern(localize("<0>m <1>s"), TwoDigits(static_cast<int>(total / 60 % 60)),
                     TwoDigits(static_cast<int>(total % 60)));
}

void lobbymode::OpenPatrol() {
  engine::GameObject* popup = openClipPopup(PopUpPatrolPrefabPath, "popupintro2");
  if (popup) SetPatrolUI(popup);
}

// Wires the popup before any amounts are known: InitializePatrol sends the request, and SetReward
// fills in the rewards when the answer comes. popupPatrol must be set first, because
// InitializePatrol looks up the buttons through it.
void lobbymode::SetPatrolUI(engine::GameObject* popup) {
  popupPatrol = popup;
  InitializePatrol();
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, PatrolCloseButtonPath, [this, handle] {
    buttonSound();
    gm_.StartPatrolRecoveryTimer(0, 0);  // the accrued time stays as shown until the next answer
    closeClipPopup(handle.get());
  });
  wireButton(popup, PatrolClaimButtonPath, [this] {
    buttonSound();
    // The ten-minute wait is kept by SetTime, which makes the button interactable. This test
    // refuses only a negative elapsed time or absent requests.
    if (elapsedTime >= seconds{0} && requests_) requests_->RewardPatrol(EPatrolRewardType::Normal);
  });
  wireButton(popup, PatrolQuickButtonPath, [this] {
    // The answer comes back through SetReward with a type other than Normal and redraws the quick
    // popup. Until then the SetPatrolQuickUI call below shows the batch and counts already held.
    if (requests_) requests_->ExpectPatrol(EPatrolExpectType::Quick);
    buttonSound();
    // While a quick popup is still open it is reused, so a second press neither stacks another one
    // nor plays the opening sound again.
    if (!popupQuickPatrol) {
      popupQuickPatrol = gm_.uiutil().LoadPrefab(PopUpQuickPatrolPrefabPath);
      if (popupQuickPatrol) gm_.PlaySfx(ESfxType::PopUpOpen);
    }
    SetPatrolQuickUI();
  });
}

void lobbymode::InitializePatrol() {
  if (requests_) requests_->ExpectPatrol(EPatrolExpectType::Normal);
  gm_.PlaySfx(ESfxType::PopUpOpen);
  engine::GameObject* popup = popupPatrol.get();
  auto find = [&](const char* path) {
    engine::GameObject* n = node(popup, path);
    return n ? n->GetComponent<engine::ui::Button>() : nullptr;
  };
  PatrolCloseButton = find(PatrolCloseButtonPath);
  PatrolClaimButton = find(PatrolClaimButtonPath);
  PatrolQuickButton = find(PatrolQuickButtonPath);
}

// Takes both kinds of answer. The ad and energy counts are stored from either; a Normal answer
// also sets the times and hourly rates, while any other type replaces just the quick batch and
// returns.
void lobbymode::SetReward(const S_Patrol& packet) {
  // The order is a contract with fillPatrolRewards, which pairs amount i with reward kind i of the
  // stage row. Swapping two entries would show amounts under the wrong icons.
  const std::array<int32_t, 4> amounts = {packet.gold, packet.exp, packet.randomScroll, packet.randomEqipment};
  adRemain = packet.adremain;
  energyRemain = packet.energyremain;
  if (packet.type != static_cast<int32_t>(EPatrolExpectType::Normal)) {
    rewardsQuick = amounts;
    SetPatrolQuickUI();
    return;
  }
  rewards = amounts;
  // This length arrives with the Normal answer, though it is the quick popup that prints it. A
  // negative value counts as 0.
  quickMaxTime = seconds{std::max(packet.patrolTime, 0)};
  // With normalMaxTime at 24 h, 85500 s to full gives 900 s elapsed. requireTime below is then 600
  // - 900 = -300 s; SetTime later overwrites it with a value held at zero or above.
  elapsedTime = normalMaxTime - toFull(packet.RemainFullTime);
  requireTime = kClaimAfter - elapsedTime;
  elapsedMinutes = static_cast<double>(elapsedTime.count()) / 60.0;
  goldPerHour = packet.hourGold;
  expPerHour = packet.hourExp;
  SetPatrolInfo();
}

// Updates the clock and the claim button. The members are stored before the popup check, so they
// stay current while the popup is closed.
void lobbymode::SetTime(int64_t remainFullTime, int64_t remainOneTime) {
  elapsedTime = normalMaxTime - toFull(remainFullTime);
  requireTime = seconds{std::clamp<int64_t>(remainOneTime, 0, normalMaxTime.count())};
  elapsedMinutes = static_cast<double>(elapsedTime.count()) / 60.0;
  engine::GameObject* popup = popupPatrol.get();
  if (!popup) return;
  setLabel(popup, "panel/content/patrol_time/Label/Label", PatrolElapsedText(elapsedTime));
  engine::ui::Button* claim = PatrolClaimButton.get();
  // One flag drives both the button state and its label, so CLAIM appears exactly when the button
  // is set interactable. It depends on the elapsed time, not on remainOneTime: 599 s still shows
  // the wait, 600 s opens it.
  const bool open = elapsedTime >= kClaimAfter;
  if (claim) claim->setInteractable(open);
  setLabel(popup, std::string(PatrolClaimButtonPath) + "/Label",
           open ? localize("CLAIM") : PatrolWaitText(std::max(requireTime, seconds{0})));
}

void lobbymode::SetPatrolInfo() {
  engine::GameObject* popup = popupPatrol.get();
  if (!popup) return;
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(normalMaxTime).count();
  setLabel(popup, "panel/content/patrol_time/Label", FillPattern(localize("Max <0>h Patrol"), std::to_string(hours), ""));
  setLabel(popup, "panel/content/earning_per_hour/gold/num/Label", ExtensionMethod::Format(goldPerHour));
  setLabel(popup, "panel/content/earning_per_hour/exp/num/Label", ExtensionMethod::Format(expPerHour));
  fillPatrolRewards(node(popup, kPatrolRewardsPath), rewards);
}

void lobbymode::fillPatrolRewards(engine::GameObject* list, const std::array<int32_t, 4>& amounts) {
  if (!list) return;
  // The index moves forward over the children, so this relies on Destroy leaving the child list in
  // place while the loop runs. Clearing comes before the checks below, so a failed lookup leaves
  // an empty list, not old rewards.
  for (int i = 0; i < list->childCount(); ++i) list->scene().Destroy(list->child(i));
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(RewardItemPrefabPath);
  datamanager* data = gm_.data();
  if (!original || !data || data->stages.items().empty()) {
    engine::log::warning("lobby: no reward item layout or stage rows for the patrol rewards");
    return;
  }
  // The kinds are the next stage's, or the last stage's once every stage is cleared.
  const int32_t next = gm_.playerinfo ? gm_.playerinfo->Stage.ClearStageLevel() + 1 : 1;
  const SOTable::StageInfo* row = data->stages.GetStageInfo(next);
  // back() needs at least one row, which the empty-table check above guarantees.
  if (!row) row = &data->stages.items().back();
  for (size_t i = 0; i < amounts.size(); ++i) {
    if (amounts[i] == 0) continue;
    if (i >= row->rewards.size()) {
      engine::log::warning("lobby: stage ", row->id, " names no reward kind at ", i, "; patrol amount ", amounts[i],
                           " not shown");
      continue;
    }
    const std::optional<RewardIconPair> pictures = RewardIcons(row->rewards[i]);
    if (!pictures) {
      engine::log::warning("lobby: stage ", row->id, " reward kind ", row->rewards[i], " has no icon; not shown");
      continue;
    }
    engine::GameObject* item = engine::Instantiate(*original, list, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    item->transform()->localScale = engine::Vector3{0.7f, 0.7f, 0.7f};
    setRewardItem(item, icons.find(pictures->background), icons.find(pictures->icon), amounts[i]);
  }
}

// Runs when the popup opens and again for each quick answer, so it must cope with a popup closed
// in between; it then returns at once.
void lobbymode::SetPatrolQuickUI() {
  engine::GameObject* popup = popupQuickPatrol.get();
  if (!popup) return;
  if (engine::GameObject* n = node(popup, "panel/content/Label"))
    if (auto* label = n->GetComponent<engine::ui::Label>()) {
      const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(quickMaxTime).count();
      label->setText(FillPattern(label->text(), std::to_string(minutes), ""));
    }
  fillPatrolRewards(node(popup, kPatrolRewardsPath), rewardsQuick);
  engine::Handle<engine::GameObject> handle(popup);
  // Shared by the three buttons. It holds a handle, so a call after the popup has gone does
  // nothing.
  auto close = [handle] {
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  };

  setLabel(popup, std::string(kAdButtonPath) + "/bg/Label",
           std::to_string(adRemain) + " / " + std::to_string(AD_MAX_COUNT));
  // At 0 left the ad button is hidden, whereas the energy button stays visible but not
  // interactable, with its count in red.
  setActive(popup, kAdButtonPath, adRemain != 0);
  wireButton(popup, kAdButtonPath, [this, close] {
    buttonSound();
    if (Rewarded* ads = gm_.RewardedADs) {
      // The batch is asked for only when the ad pays; the requests outlive the popup.
      ILobbyRequests* sendTo = requests_;
      // The reward slot is set before the ad starts, so the callback is in place however soon the
      // ad pays.
      ads->SetSlots(&gm_, {.OnRewardReceived = [sendTo] {
                            if (sendTo) sendTo->RewardPatrol(EPatrolRewardType::QuickAd);
                          }});
      ads->ShowRewardedAd();
    } else {
      engine::log::warning("lobby: no rewarded ads for the quick patrol");
    }
    close();
  });

  const std::string count = std::string(kEnergyButtonPath) + "/bg/Label";
  setLabel(popup, count, std::to_string(energyRemain) + " / " + std::to_string(ENERGY_MAX_COUNT));
  if (engine::GameObject* n = node(popup, kEnergyButtonPath))
    if (auto* button = n->GetComponent<engine::ui::Button>()) button->setInteractable(energyRemain != 0);
  if (energyRemain == 0)
    if (engine::GameObject* n = node(popup, count))
      if (auto* label = n->GetComponent<engine::ui::Label>()) label->setColor({1, 0, 0, 1});
  wireButton(popup, kEnergyButtonPath, [this, close, handle] {
    buttonSound();
    // The price is read from the popup's own label, so this must come before close() destroys it.
    const int32_t price = QuickPatrolPrice(handle.get());
    const PlayerInfo* player = gm_.playerinfo.get();
    // Widened to 64 bits so the subtraction cannot overflow. With energy 10 and price 15 the
    // result is -5 and the purchase popup opens; with 15 and 15 it is 0 and the request goes out.
    // Without player info the check is skipped.
    if (player && static_cast<int64_t>(player->Energy.Amount) - price < 0)
      OpenEnergyPurchase(false);
    else if (requests_)
      requests_->RewardPatrol(EPatrolRewardType::QuickEnergy);
    close();
  });
  wireButton(popup, "panel/btn_x", [this, close] {
    buttonSound();
    close();
  });
}

int32_t lobbymode::QuickPatrolPrice(engine::GameObject* popup) const {
  engine::GameObject* n = popup ? popup->Find(std::string(kEnergyButtonPath) + "/icon/Label") : nullptr;
  auto* label = n ? n->GetComponent<engine::ui::Label>() : nullptr;
  if (!label) return 0;
  std::string digits;
  for (char c : label->text())
    if (c != 'x') digits += c;
  try {
    size_t used = 0;
    const int value = std::stoi(digits, &used);
    // stoi stops at the first character it cannot use, so the whole text must have been consumed.
    // "x15" gives 15, while "x1a" uses one of two characters and gives 0. Empty or too large
    // numbers throw and also end as 0.
    return used == digits.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;  // not a number: free, as the layout says nothing better
  }
}
