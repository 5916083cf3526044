/*
 * Wires the server's answers to the game manager and its player data. Steps registered through
 * onManager run on the main thread and are dropped with a log line once the manager or its player
 * is gone; steps registered with OnSocketThread run where the answer is read and reach the manager
 * or the request interface directly. Several answers use both: the socket step stores rewards or
 * sends a follow-up request, and the main-thread step updates the player and then fires the event.
 * InstallAnswerHooks is the entry point and also calls the installers declared in
 * AnswerHookSupport.h.
 */
#include "core/AnswerHooks.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/AnswerHookSupport.h"
#include "core/IGameRequests.h"
#include "core/IStageScreens.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "net/PacketHooks.h"
#include "net/messages/AllMessages.h"

namespace {

using namespace answer_hooks;

// Both parts go through onManager, so the manager must already have its player when they arrive;
// initial data that comes earlier is logged and dropped, not kept for later.
void installInitialData(PacketHooks& hooks, const engine::Handle<gamemanager>& gm) {
  onManager<S_InitializeDatas>(
      hooks, gm, "S_InitializeDatas",
      [](gamemanager& g, const std::shared_ptr<S_InitializeDatas>& m) { g.InitializeData(*m); });
  onManager<S_InitializeDatas2>(
      hooks, gm, "S_InitializeDatas2",
      [](gamemanager& g, const std::shared_ptr<S_InitializeDatas2>& m) { g.InitializeData2(*m); });
}

// `requests` is captured by reference in the socket-thread steps, so it must stay alive as long as
// the hooks can run.
void installAccount(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, IGameRequests& requests) {
  hooks.TraceWith<S_EditNickname>(
      [](const S_EditNickname& m) { return "변경 여부 " + text(m.isEdit) + " : 변경된 이름 " + m.nickname; });
  onManager<S_EditNickname>(hooks, gm, "S_EditNickname",
                            [](gamemanager& g, const std::shared_ptr<S_EditNickname>& m) {
                              PlayerInfo& p = *g.playerinfo;
                              p.Name = m->nickname;
                              p.bIsNameEdited = m->freeEditnickname;
                              // The answer carries the balance itself, not the price, so it
                              // overwrites the old value and applying the same answer twice does
                              // no harm.
                              p.Gem = m->CurrencyGem;
                              if (g.OnEditNickname.HasListeners()) g.OnEditNickname.Fire();
                            });

  hooks.TraceWith<S_CurrentEnergy>([](const S_CurrentEnergy& m) {
    return "남은에너지: " + text(int64_t{m.energyAmount}) + ", 최대까지 회복 총시간 " +
           text(m.RemainFullTime) + "초, 하나 회복 시간 " + text(m.RemainOneTime) + "초";
  });
  onManager<S_CurrentEnergy>(hooks, gm, "S_CurrentEnergy",
                             [](gamemanager& g, const std::shared_ptr<S_CurrentEnergy>& m) {
                               g.playerinfo->Energy.Amount = m->energyAmount;
                               if (g.OnEnergyChanged.HasListeners()) g.OnEnergyChanged.Fire();
                               g.StartEnergyRecoveryTimer(m->RemainOneTime);
                             });

  hooks.TraceWith<S_BuyEnergy>([](const S_BuyEnergy& m) {
    return "남은에너지: " + text(int64_t{m.energyAmount}) + ", 광고 회복 " + text(int64_t{m.adcount}) +
           "회, 재화 회복 " + text(int64_t{m.buycount}) + "회";
  });
  // The main-thread step below stores energy and the remaining counts but no currency, so the
  // balance is asked for separately. This request does not pass through onManager and goes out
  // even when that step is dropped.
  hooks.OnSocketThread<S_BuyEnergy>(
      [&requests](DummyClient::ServerSession*, const std::shared_ptr<S_BuyEnergy>&) {
        requests.GetCurrency();
      });
  onManager<S_BuyEnergy>(hooks, gm, "S_BuyEnergy", [](gamemanager& g, const std::shared_ptr<S_BuyEnergy>& m) {
    EnergyInfo& energy = g.playerinfo->Energy;
    energy.Amount = m->energyAmount;
    energy.PurchaseRemainCount = m->buycount;
    energy.ADRemainCount = m->adcount;
    if (g.OnEnergyPurchased.HasListeners()) g.OnEnergyPurchased.Fire();
    // An answer of another type still updates the energy fields and fires OnEnergyPurchased above;
    // it just does not announce an acquired amount.
    bool granted = m->type == static_cast<int32_t>(EEnergyPurchaseType::Gem) ||
                   m->type == static_cast<int32_t>(EEnergyPurchaseType::Ad);
    if (granted && g.OnEnergyAcquiredOneParam.HasListeners()) g.OnEnergyAcquiredOneParam.Fire(m->amount);
  });

  hooks.TraceWith<S_CurrentLevelExp>([](const S_CurrentLevelExp& m) {
    return "현재 레벨 " + text(int64_t{m.level}) + " 레벨게이지 " + text(m.percent);
  });
  onManager<S_CurrentLevelExp>(hooks, gm, "S_CurrentLevelExp",
                               [](gamemanager& g, const std::shared_ptr<S_CurrentLevelExp>& m) {
                                 // Level and fill are both written before OnLevelChanged fires, so
                                 // a listener that reads the player sees a matching pair. A
                                 // percent of 75 is stored as 0.75.
                                 g.playerinfo->setLevel(m->level);
                                 // A percentage here, unlike the initial data's fraction.
                                 g.playerinfo->CurrentExpFillAmount = m->percent / 100.0f;
                                 if (g.OnLevelChanged.HasListeners()) g.OnLevelChanged.Fire();
                               });

  onManager<S_LevelUpReward>(hooks, gm, "S_LevelUpReward",
                             [gm](gamemanager& g, const std::shared_ptr<S_LevelUpReward>& m) {
                               if (m->level <= 2) return;  // the first level-up has no popup
                               // The action may run after this step has returned, so it captures
                               // the handle and looks the manager up again instead of keeping `g`.
                               // Capturing `m` keeps the packet alive until then, and listeners
                               // are checked when the action runs, not when it is queued.
                               g.EnqueueLevelUpAction([gm, m] {
                                 gamemanager* now = gm.get();
                                 if (now && now->OnLevelChangedOneParam.HasListeners())
                                   now->OnLevelChangedOneParam.Fire(*m);
                               });
                             });

  onManager<S_Currency>(hooks, gm, "S_Currency", [](gamemanager& g, const std::shared_ptr<S_Currency>& m) {
    g.playerinfo->SetCurrency(*m);
  });

  hooks.TraceWith<S_ResettingCurrency>(
      [](const S_ResettingCurrency& m) { return "재화 리셋여부 " + text(m.isReset); });
  // The currency is asked for whatever isReset says; the flag appears only in the trace text.
  hooks.OnSocketThread<S_ResettingCurrency>(
      [&requests](DummyClient::ServerSession*, const std::shared_ptr<S_ResettingCurrency>&) {
        requests.GetCurrency();
      });
}

// A template because the clear and the fail answer are separate types that both carry recordstage
// and recordtime.
template <class Result>
void recordSurvival(gamemanager& g, const Result& m) {
  g.playerinfo->Stage.SetSurvivalTime(m.recordstage, static_cast<float>(m.recordtime));
}

void installStage(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, gamemanager& socketSide) {
  onManager<S_PlayStage>(hooks, gm, "S_PlayStage", [](gamemanager& g, const std::shared_ptr<S_PlayStage>& m) {
    // A refused start leaves before anything is written: the stored packet, the worn pieces, the
    // energy and its timer stay as they were.
    if (!m->canPlay) {
      engine::log::info("can't play stage");
      return;
    }
    engine::log::info("DropGoldMax:", m->dropGoldMax);
    // The packet, the worn pieces and the energy are all in place before setmode is called, so the
    // mode switch can read them. Keep the switch last.
    g.gameInitialzePacket = m;
    wearForStage(g, m->equipTakeOns);
    g.playerinfo->Energy.Amount = m->energyAmount;
    if (g.OnEnergyChanged.HasListeners()) g.OnEnergyChanged.Fire();
    g.StartEnergyRecoveryTimer(m->RemainOneTime);
    if (g.setmode)
      g.setmode(gamemanager::GameMode::GameMode);
    else
      engine::log::warning("S_PlayStage: no mode switch; the stage does not start");
  });

  // The reward states and the unlock check run where the answer is read; the posted steps
  // keep their order, so an OnClearStage posted here runs before the clear's own step.
  gamemanager* side = &socketSide;
  hooks.OnSocketThread<S_ClearStage>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_ClearStage>& m) {
        // Stored before the player check, so the reward states are updated even when the unlock
        // check is skipped.
        side->setStageRewardInfos(m->stageRewardInfos);
        // alive() guards the main-thread steps only, so a socket-thread step has to check for the
        // player itself.
        if (!side->playerinfo) {
          engine::log::warning("S_ClearStage: no player; the unlock check is skipped");
          return;
        }
        int32_t cleared = side->playerinfo->Stage.ClearStageLevel();
        // With stageValue 5, a cleared level of 4 goes to OnUnlockNewStage, a cleared level of 5
        // posts the clear of stage 5, and a cleared level of 7 does neither, since replaying an
        // older stage changes no progress.
        if (cleared < m->stageValue)
          side->OnUnlockNewStage(*m);
        else if (cleared == m->stageValue)
          side->PostClearStage(m->stageValue);
      });
  onManager<S_ClearStage>(
      hooks, gm, "S_ClearStage", [](gamemanager& g, const std::shared_ptr<S_ClearStage>& m) {
        // The screens are held weakly because the stage can end before its answer arrives. The
        // locked pointer keeps them alive during the call, and the survival time below is recorded
        // whether or not they still exist.
        if (std::shared_ptr<IStageScreens> screens = g.stageScreens.lock())
          screens->OnStageClearRewardOneParam(*m);
        else
          engine::log::info("S_ClearStage: the stage is gone; its result screen is skipped");
        recordSurvival(g, *m);
      });

  hooks.OnSocketThread<S_FailStage>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_FailStage>& m) {
        side->setStageRewardInfos(m->stageRewardInfos);
      });
  // A failed run records its survival time too, again independent of the result screen.
  onManager<S_FailStage>(hooks, gm, "S_FailStage", [](gamemanager& g, const std::shared_ptr<S_FailStage>& m) {
    if (std::shared_ptr<IStageScreens> screens = g.stageScreens.lock())
      screens->OnStageFailRewardOneParam(*m);
    else
      engine::log::info("S_FailStage: the stage is gone; its result screen is skipped");
    recordSurvival(g, *m);
  });

  hooks.OnSocketThread<S_StageRewardGet>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_StageRewardGet>& m) {
        side->setStageRewardInfos(m->stageRewardInfos);
      });
  // An answer without rewards fires no event, though the socket step above has already stored its
  // reward states.
  onManager<S_StageRewardGet>(hooks, gm, "S_StageRewardGet",
                              [](gamemanager& g, const std::shared_ptr<S_StageRewardGet>& m) {
                                if (!m->rewards.empty() && g.OnStageRewardOneParam.HasListeners())
                                  g.OnStageRewardOneParam.Fire(*m);
                              });

  onManager<S_UnlockStage>(
      hooks, gm, "S_UnlockStage", [](gamemanager& g, const std::shared_ptr<S_UnlockStage>& m) {
        // Unlocking stage 5 means stage 4 is cleared. The subtraction is done in 64 bits and
        // clamped, so a stageValue of INT32_MIN stays at INT32_MIN instead of overflowing.
        g.OnClearStage(static_cast<int32_t>(std::max<int64_t>(int64_t{m->stageValue} - 1, INT32_MIN)));
        StageInfo& stage = g.playerinfo->Stage;
        // Read after OnClearStage, so a change that call makes to the stored settings is picked
        // up. SetCurrentStage then gets the level read back from the player's StageInfo, not the
        // stored number.
        stage.setCurrentStageLevel(g.storedSettings()->CurrentStage());
        g.SetCurrentStage(stage.CurrentStageLevel());
      });

  hooks.OnSocketThread<S_UnlockShowStage>(
      [side](DummyClient::ServerSession*, const std::shared_ptr<S_UnlockShowStage>& m) {
        if (side->playerinfo)
          side->playerinfo->Stage.setUnlockStageLevel(m->unlockShowStage);
        else
          engine::log::warning("S_UnlockShowStage: no player; dropped");
      });
}

// The calendar marks of an attendance check; a position outside 0..7 is logged and marks
// nothing (the calendar has seven days).
void markCalendar(DailyRewardsInfo& daily, int32_t nday) {
  // Negative positions return without a log line; the warning below is for positions above the
  // maximum. Together the two checks keep the loop index under MAX_REWARDS_COUNT.
  if (nday < 0) return;
  if (nday > DailyRewardsInfo::MAX_REWARDS_COUNT) {
    engine::log::warning("attendance: calendar position ", nday, " is not one of 0..7; calendar unchanged");
    return;
  }
  // Position 0 marks the whole calendar. Position 1 starts a new round, so the old marks are
  // cleared first. A later position marks every day up to it: 3 sets slots 0, 1 and 2, which also
  // fills in days marked earlier.
  if (nday == 0) {
    daily.AttendanceStatus.fill(2);
  } else if (nday == 1) {
    daily.ResetStatus();
    daily.AttendanceStatus[0] = 2;
  } else {
    for (int32_t d = 0; d < nday; ++d) daily.AttendanceStatus[static_cast<size_t>(d)] = 2;
  }
}

// Milestones 1 .. ceil(s / 2) of the streak, s the last digit of startday; slot 0 stays.
void markStreak(DailyRewardsInfo& daily, int32_t startday) {
  int32_t s = startday % 10;
  // For startday 13, s is 3 and the bound 1.5, so i runs over 0 and 1 and slots 1 and 2 are
  // marked. For startday 10, s is 0 and nothing is marked.
  for (int32_t i = 0; static_cast<double>(s) * 0.5 > i; ++i) {
    size_t slot = static_cast<size_t>(i) + 1;
    // A last digit of 9 would reach slot 5, so the array's own size ends the loop if it is
    // shorter.
    if (slot >= daily.ContinuousAttendanceStatus.size()) break;
    daily.ContinuousAttendanceStatus[slot] = 2;
  }
}

void installAttendance(PacketHooks& hooks, const engine::Handle<gamemanager>& gm, IGameRequests& requests) {
  hooks.TraceWith<S_CounterCheck>([](const S_CounterCheck& m) {
    return "갱신 여부(출석 팝업 변경) " + text(m.dailycheck) + ", 연속 출석 성공여부 " +
           text(m.continueSuccess) + ", " + text(int64_t{m.nday}) + "일자 출석보상 획득, " +
           text(int64_t{m.startday}) + " 연속출석 보상 시작 ~ " + text(int64_t{m.endday}) + " 끝 ";
  });
  onManager<S_CounterCheck>(hooks, gm, "S_CounterCheck",
                            [](gamemanager& g, const std::shared_ptr<S_CounterCheck>& m) {
                              g.bCanGetDailyRewards = false;  // the day due is settled
                              DailyRewardsInfo& daily = g.playerinfo->DailyRewards;
                              markCalendar(daily, m->nday);
                              daily.LoginCount = m->endday;
                              daily.bIsContinuousLogin = m->continueSuccess;
                              // Without a successful streak the milestone marks stay as they are;
                              // this step adds marks and does not clear them.
                              if (m->continueSuccess) markStreak(daily, m->startday);
                              // Fired after the calendar, count and streak are all written, so
                              // listeners see the finished state; the acquired rewards are
                              // announced after that.
                              if (g.OnDailyRewardsChanged.HasListeners()) g.OnDailyRewardsChanged.Fire();
                              g.OnDailyRewardsAcquired(*m);
                            });

  hooks.TraceWith<S_ContinueRestart>([](const S_ContinueRestart& m) {
    return "연속 출석 " + text(m.continueSuccess) + " , " + text(int64_t{m.startday}) + "  ~ " +
           text(int64_t{m.endday});
  });
  onManager<S_ContinueRestart>(hooks, gm, "S_ContinueRestart",
                               [&requests](gamemanager& g, const std::shared_ptr<S_ContinueRestart>& m) {
                                 DailyRewardsInfo& daily = g.playerinfo->DailyRewards;
                                 daily.LoginCount = m->endday;
                                 daily.bIsContinuousLogin = true;
                                 // Sent last, once the new count and the streak flag are stored.
                                 // Unlike S_CounterCheck, this step fires no event itself.
                                 requests.CheckCounter();
                               });

  hooks.TraceWith<S_ResetContinue>([](const S_ResetContinue& m) {
    return "연속 출석 초기화 : " + text(int64_t{m.startday}) + " ~ " + text(int64_t{m.endday});
  });
  onManager<S_ResetContinue>(hooks, gm, "S_ResetContinue",
                             [](gamemanager& g, const std::shared_ptr<S_ResetContinue>& m) {
                               DailyRewardsInfo& daily = g.playerinfo->DailyRewards;
                               daily.ResetContinuousStatus();
                               daily.LoginCount = m->endday;
                               daily.bIsContinuousLogin = false;
                             });
}

}  // namespace

// The worn pieces of a stage start, into their slots; a piece without a row or a slot is
// skipped, and slots no entry names keep their piece.
void answer_hooks::wearForStage(gamemanager& g, const std::vector<S_PlayStage::EquipTakeOn>& pieces) {
  // Expects a manager with a player, which onManager guarantees its callers. If two entries name
  // the same slot, the later one wins.
  for (const S_PlayStage::EquipTakeOn& e : pieces) {
    const SOTable::ItemInfo* row = g.data()->items.GetItemInfo(e.itemcode);
    // A missing row and a row whose part matches no slot both end up as an empty slot; the log
    // text below tells them apart.
    std::optional<EParts> slot = row ? SlotOfRowPart(row->parts) : std::nullopt;
    if (!slot) {
      engine::log::warning("stage start: worn item ", e.itemcode, row ? " names no slot" : " has no row",
                           "; skipped");
      continue;
    }
    // An unknown grade does not stop the piece from being worn: it is reported and the raw number
    // is still cast and stored below.
    if (!ItemGradeFrom(e.grade))
      g.playerinfo->warnOnce("worn item " + std::to_string(e.itemcode) + " has grade " +
                             std::to_string(e.grade) + ", not a grade of 0..11; its stats count as 0");
    g.playerinfo->Parts[PartIndex(*slot)] =
        std::make_shared<ItemInfo>(e.itemcode, static_cast<ItemGrade>(e.grade), e.level, -1, 1);
  }
}

// Main-thread steps get copies of the handle and so notice when the manager is gone. Socket-thread
// steps use `gm` and `requests` directly, so both must outlive every session served by these
// hooks.
void InstallAnswerHooks(PacketHooks& hooks, gamemanager& gm, IGameRequests& requests) {
  engine::Handle<gamemanager> handle(&gm);
  installInitialData(hooks, handle);
  installAccount(hooks, handle, requests);
  installStage(hooks, handle, gm);
  installAttendance(hooks, handle, requests);
  installPatrolAndTutorial(hooks, handle);
  installChallengeAndRevival(hooks, handle);
  installEquipment(hooks, handle, gm, requests);
  installLobbyAnswers(hooks, handle, gm, requests);
}
