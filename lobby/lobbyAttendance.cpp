// Daily attendance: the seven-day calendar, the ten-day consecutive-login gauge with its
// milestone boxes, the speech bubble of a broken streak (restored by a rewarded ad, or reset
// on closing after a warning), and the popup of what a check granted.
#include <string>

#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "lobby/LobbyClock.h"
#include "lobby/lobbymode.h"

namespace {

constexpr const char* kGaugeFillPath = "panel/panel_bottom/content/consecutive_attendance_rewards/gauge/bg/fill";
constexpr const char* kMilestonePath = "panel/panel_bottom/content/consecutive_attendance_rewards/rewards/reward_0";
constexpr const char* kBubblePath = "panel/panel_bottom/content/mobi/bubble";
constexpr int32_t kReceived = 2;
constexpr int32_t kNotYet = 0;

// Days 1 to 4 lie in the top row and later days in the bottom one; day 5 gives
// "panel/panel_top/content/bottom/day_05".
std::string dayCellPath(int32_t day) {
  return std::string(day <= 4 ? "panel/panel_top/content/top/day_0" : "panel/panel_top/content/bottom/day_0") +
         std::to_string(day);
}

}  // namespace

// Maps a login count to its place in a ten-day cycle. A count of 23 gives fill 0.3 and base 20; 10
// is a multiple of ten, so the gauge stays full and base steps back to 0 instead of opening the
// next cycle. restart is true on the first day of a cycle, such as 1, 11 or 101.
AttendanceGauge AttendanceGaugeOf(int32_t loginCount) {
  AttendanceGauge gauge;
  const int32_t l = loginCount < 0 ? 0 : loginCount;
  const int32_t g = l % 10;
  const bool full = g == 0 && l > 0;
  gauge.fill = full ? 1.0f : static_cast<float>(g) / 10.0f;
  // Counts wrap at 100: for 123 this gives 20. For 100 the first term is 0 and the full gauge
  // takes 10 off, leaving -10 for the next step to turn into 90.
  gauge.base = 10 * ((l % 100) / 10) - (full ? 10 : 0);
  // The hundredth day closes the cycle of days 91 to 100 rather than one of days -8 to 0.
  if (gauge.base < 0) gauge.base = 90;
  gauge.restart = g == 1;
  return gauge;
}

void lobbymode::OpenDailyRewards(const char* intro) {
  dailyRewardsPopup = openClipPopup(PopUpDailyRewardsPrefabPath, intro);
  if (dailyRewardsPopup) SetDailyRewardsUI();
}

void lobbymode::SetDailyRewardsUI() {
  if (requests_)
    requests_->CheckCounter();
  else
    engine::log::warning("lobby: no request path for the attendance check");
  gm_.PlaySfx(ESfxType::PopUpOpen);
}

void lobbymode::SetDailyRewardsInfo() {}

// Redraws the open popup from the player's data and does nothing when either is absent;
// fillDayCell relies on this check, as it dereferences the player directly.
void lobbymode::RefreshDailyRewardsUI() {
  engine::GameObject* popup = dailyRewardsPopup.get();
  PlayerInfo* player = gm_.playerinfo.get();
  if (!popup || !player) return;
  wireButton(popup, "panel/panel_top/btn_x", [this] { closeDailyRewards(); });
  DailyRewardsInfo& daily = player->DailyRewards;
  if (daily.LoginCount < 0) engine::log::warning("lobby: login count ", daily.LoginCount, " is below 0; 0 shown");
  for (int32_t d = 1; d <= DailyRewardsInfo::MAX_REWARDS_COUNT; ++d) fillDayCell(d);

  const int32_t l = daily.LoginCount < 0 ? 0 : daily.LoginCount;
  const AttendanceGauge gauge = AttendanceGaugeOf(l);
  // Comes before the milestone loop, which reads ContinuousAttendanceStatus: resetting later would
  // draw the boxes from the previous cycle's statuses.
  if (gauge.restart) daily.ResetContinuousStatus();
  if (engine::GameObject* n = node(popup, kGaugeFillPath))
    if (auto* image = n->GetComponent<engine::ui::Image>()) image->setFillAmount(gauge.fill);
  const int32_t g = l % 10;
  for (int32_t i = 0; i < DailyRewardsInfo::MAX_CONTINUOUS_REWARDS_COUNT; ++i) {
    engine::GameObject* box = node(popup, kMilestonePath + std::to_string(i + 1));
    if (!box) continue;
    // Box 0 shows the login count itself; the later boxes mark the even days of the cycle. With
    // base 20, box 3 stands for day 26.
    const int32_t day = i == 0 ? l : gauge.base + 2 * i;
    setLabel(box, "Label", FillPattern(localize("DAY<0>"), std::to_string(day), ""));
    if (i == 0) continue;
    const int32_t status = daily.ContinuousAttendanceStatus[static_cast<size_t>(i)];
    // On a full gauge (g is 0) neither branch applies and the box keeps the look it has. The same
    // holds for a box whose day is reached but whose reward is not marked received: with g at 4,
    // box 2 fails the test 4 < 4.
    if (g != 0 && status == kReceived) {
      setActive(box, "closed", false);
      setActive(box, "red_dot", false);
      setActive(box, "open", true);
    } else if (g != 0 && g < 2 * i && status == kNotYet) {
      setActive(box, "closed", true);
      setActive(box, "red_dot", false);
      setActive(box, "open", false);
    }
    // Tapping a milestone only logs its reward; the day is captured by value, as the loop variable
    // is gone by then.
    wireButton(box, "", [this, day] {
      for (const auto& r : gm_.ConsecutiveDailyRewards)
        if (r.day == day) {
          engine::log::info(r.day, ",", r.type, ", ", r.count);
          return;
        }
      engine::log::info("lobby: no consecutive reward for day ", day);
    });
  }

  engine::GameObject* bubble = node(popup, kBubblePath);
  if (!bubble) return;
  if (daily.bIsContinuousLogin) {
    bubble->SetActive(false);
  } else {
    bubble->SetActive(true);
    setLabel(bubble, "Label",
             FillPattern(localize("Why didn't you come yesterday?\nYour next rewards were supposed to be Day<0>\nIf "
                                  "you can show me something fun, I'll forgive you"),
                         std::to_string(l + 1), ""));
    setActive(bubble, "btn_ad_free", true);
    setLabel(bubble, "btn_ad_free/Label", localize("AD Free"));
    wireButton(bubble, "btn_ad_free", [this] { restoreStreak(); });
  }
  // Set when the ad for the streak has paid. This has to come after the bubble block above, whose
  // text and visibility it overrides, and the flag is cleared so that the reply appears on one
  // redraw only.
  if (bIsConsecutvieRewardsRestarted) {
    setLabel(bubble, "Label", localize("HaHa That was funny!\nI'll let you go this time"));
    bubble->SetActive(true);
    setActive(bubble, "btn_ad_free", false);
    bIsConsecutvieRewardsRestarted = false;
  }
}

void lobbymode::fillDayCell(int32_t d) {
  engine::GameObject* cell = node(dailyRewardsPopup.get(), dayCellPath(d));
  if (!cell) return;
  setLabel(cell, "Label", FillPattern(localize("DAY<0>"), std::to_string(d), ""));
  const int32_t status = gm_.playerinfo->DailyRewards.AttendanceStatus[static_cast<size_t>(d - 1)];
  if (status == kReceived) {
    setActive(cell, "red_dot", false);
    setActive(cell, "received", true);
  } else if (status == kNotYet) {
    setActive(cell, "red_dot", false);
    setActive(cell, "received", false);
  }
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(RewardItemPrefabPath);
  if (!original) {
    engine::log::warning("lobby: no reward item layout \"", RewardItemPrefabPath, "\"");
    return;
  }
  // A day may hold several records; they go to the cell's item slots in table order, and what does
  // not fit is reported at the end.
  std::vector<const S_InitializeDatas2::Countreward*> records;
  for (const auto& r : gm_.DailyRewards)
    if (r.day == d) records.push_back(&r);
  size_t next = 0;
  for (int i = 0; i < cell->childCount(); ++i) {
    engine::GameObject* slot = cell->child(i);
    // rfind with position 0 is a prefix test, so children such as the label and the red dot are
    // passed over.
    if (slot->name().rfind("item", 0) != 0) continue;
    engine::GameObject* holder = node(slot, "item_icon");
    if (!holder) continue;
    // A redraw replaces the slot's cell rather than adding another.
    for (int c = 0; c < holder->childCount(); ++c) holder->scene().Destroy(holder->child(c));
    if (next >= records.size()) continue;
    const auto& r = *records[next++];
    engine::GameObject* item = engine::Instantiate(*original, holder, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    item->transform()->localScale = engine::Vector3{0.7f, 0.7f, 0.7f};
    setRewardItem(item, getRewardBgIcon(r.type, r.itemcode, r.grade), getRewardIcon(r.type, r.itemcode), r.count);
  }
  if (next < records.size())
    engine::log::warning("lobby: day ", d, " has ", records.size(), " rewards and ", next, " slots; the rest not shown");
}

void lobbymode::restoreStreak() {
  if (Rewarded* ads = gm_.RewardedADs) {
    // The streak is asked back only when the ad pays, and only while this lobby runs.
    ads->SetSlots(&gm_, {.OnRewardReceived = [this, alive = life_.token()] {
                          // The token is tested before any member is touched, because the ad can
                          // finish after the lobby is gone. The flag set below makes the next
                          // redraw show the forgiving bubble.
                          if (!alive.alive()) return;
                          if (requests_) requests_->RestartCounter();
                          bIsConsecutvieRewardsRestarted = true;
                        }});
    ads->ShowRewardedAd();
  } else {
    engine::log::warning("lobby: no rewarded ads for the streak");
  }
  buttonSound();
}

// An unbroken streak closes directly and goes on with the pending unlock actions. A broken one
// leaves the calendar open behind the warning, and only the yes button resets the counter, closes
// both and continues.
void lobbymode::closeDailyRewards() {
  buttonSound();
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!player || player->DailyRewards.bIsContinuousLogin) {
    closeClipPopup(dailyRewardsPopup.get());
    ProcessUnlockStageAfterUpdateActions();
    return;
  }
  // A broken streak: closing resets it, so ask first.
  engine::GameObject* warning = gm_.uiutil().LoadPrefab(PopUpDailyRewardsWarningPrefabPath);
  if (!warning) return;
  engine::Handle<engine::GameObject> handle(warning);
  auto closeWarning = [handle] {
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  };
  for (const char* keep : {"panel/btn_x", "panel/btn_bottom/btn_no"})
    wireButton(warning, keep, [this, closeWarning] {
      buttonSound();
      closeWarning();
    });
  wireButton(warning, "panel/btn_bottom/btn_yes", [this, closeWarning] {
    if (requests_) requests_->ResetCounter();
    buttonSound();
    closeClipPopup(dailyRewardsPopup.get());
    closeWarning();
    ProcessUnlockStageAfterUpdateActions();
  });
}

// A check that granted nothing opens no popup. The currency is asked for only once the popup is
// closed.
void lobbymode::ViewRewards(const S_CounterCheck& packet) {
  if (packet.rewards.empty()) return;
  engine::GameObject* popup = openRewardPopup(PopUpRewardPrefabPath, ESfxType::PopUpOpen);
  if (!popup) return;
  fillRewards(node(popup, "Scroll View/Viewport/Content"), packet.rewards);
  onRewardPopupClose(popup, [this] {
    if (requests_) requests_->GetCurrency();
  });
}
