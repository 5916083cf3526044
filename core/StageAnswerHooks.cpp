// The answers of patrol, the tutorial, challenges and revives.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/AnswerHookSupport.h"
#include "core/IStageScreens.h"
#include "core/gamemanager.h"
#include "engine/core/Log.h"
#include "net/PacketHooks.h"
#include "net/messages/AllMessages.h"

namespace answer_hooks {

void installPatrolAndTutorial(PacketHooks& hooks, const engine::Handle<gamemanager>& gm) {
  onManager<S_Patrol>(hooks, gm, "S_Patrol", [](gamemanager& g, const std::shared_ptr<S_Patrol>& m) {
    // Listeners of the whole message hear every patrol type, so this comes before the type check.
    if (g.OnPatrolOneParam.HasListeners()) g.OnPatrolOneParam.Fire(*m);
    if (m->type != static_cast<int32_t>(EPatrolExpectType::Normal)) return;  // a quick offer only
    if (g.OnPatrolTwoParams.HasListeners()) g.OnPatrolTwoParams.Fire(m->RemainFullTime, m->RemainOneTime);
    // Only a Normal answer gets this far, so a quick offer never restarts the recovery timer. The
    // timer takes the same two times that the listeners were just given.
    g.StartPatrolRecoveryTimer(m->RemainFullTime, m->RemainOneTime);
  });
  onManager<S_PatrolReward>(hooks, gm, "S_PatrolReward",
                            [](gamemanager& g, const std::shared_ptr<S_PatrolReward>& m) {
                              if (g.OnPatrolRewardOneParam.HasListeners()) g.OnPatrolRewardOneParam.Fire(*m);
                            });

  // The echoed step is printed, never applied: the step was set when it was sent.
  hooks.OnSocketThread<S_TutorialNext>(
      [](DummyClient::ServerSession*, const std::shared_ptr<S_TutorialNext>& m) {
        std::printf("튜토리얼 진행중~~~ %d\n", m->isNewUser);
        // Flushed so that the line appears at once even when the output is buffered.
        std::fflush(stdout);
      });
  onManager<S_TutorialStageClear>(hooks, gm, "S_TutorialStageClear",
                                  [](gamemanager& g, const std::shared_ptr<S_TutorialStageClear>& m) {
                                    ILobbyOperations* lobby = g.lobby();
                                    if (!lobby) {
                                      engine::log::info("S_TutorialStageClear outside the lobby: dropped");
                                      return;
                                    }
                                    // The answer is repacked as a level-up message, so the lobby
                                    // handles it through OnLevelUp like any other level-up. Only
                                    // level, percent and rewards are copied; other fields keep
                                    // their defaults.
                                    S_LevelUpReward levelUp;
                                    levelUp.level = m->level;
                                    levelUp.percent = m->percent;
                                    levelUp.rewards = m->rewards;
                                    lobby->OnLevelUp(levelUp);
                                  });
}

namespace {

// The answers carry a difficulty that completions read as it is (0 .. 3) and cool-downs
// read plus one (so 0 .. 2 name Normal .. Challenge); anything else is logged and unused.
std::optional<EDifficulty> completedDifficulty(int32_t wire, const char* what) {
  // EDifficultyFrom does the range check; `what` only names the message in the log.
  std::optional<EDifficulty> d = EDifficultyFrom(wire);
  if (!d) engine::log::warning(what, ": difficulty ", wire, " is not one of 0..3; no completion marked");
  return d;
}

std::optional<EDifficulty> coolDownDifficulty(int32_t wire, const char* what) {
  std::optional<EDifficulty> d = EDifficultyFrom(wire + 1);
  // A wire value of -1 becomes 0, which is a real difficulty, so Easy has to be refused
  // separately. A wire value of 3 becomes 4, which is Total and already refused by
  // EDifficultyFrom.
  if (!d || *d == EDifficulty::Easy) {
    engine::log::warning(what, ": difficulty ", wire, " is not one of 0..2; no cool-down started");
    return std::nullopt;
  }
  return d;
}

// The stage start a challenge start stands for: its revive counters, stats and heal rate;
// no energy, recharge, gold, drops or worn pieces.
std::shared_ptr<const S_PlayStage> stageStartOf(const S_PlayChallenge& c) {
  auto s = std::make_shared<S_PlayStage>();
  s->canPlay = c.canplay;
  s->maxRevival = c.maxRevival;
  s->remainRevival = c.remainRevival;
  s->countRevival = c.countRevival;
  s->isUseAd = c.isUseAd;
  s->remainAd = c.remainAd;
  s->costRevivalCoin = c.costRevivalCoin;
  s->costGem = c.costGem;
  // Assigns the whole shared base in one step, so a stat added to DnaStats is carried over without
  // a change here.
  static_cast<DnaStats&>(*s) = static_cast<const DnaStats&>(c);
  s->dropHealRate = c.dropHealRate;
  return s;
}

}  // namespace

void installChallengeAndRevival(PacketHooks& hooks, const engine::Handle<gamemanager>& gm) {
  onManager<S_Challenge>(hooks, gm, "S_Challenge", [](gamemanager& g, const std::shared_ptr<S_Challenge>& m) {
    for (const S_Challenge::Challenge& c : m->challenges) {
      // One entry can do two things. With difficulty 1 and a positive timestamp it marks Normal as
      // completed and then starts the cool-down of Hard, the next step up. The two checks are
      // independent: difficulty 3 still marks Challenge as completed, though no cool-down can
      // follow it.
      if (std::optional<EDifficulty> done = completedDifficulty(c.difficulty, "S_Challenge"))
        g.playerinfo->CompleteChallengeStage(c.stage, *done);
      // Zero or a negative timestamp means there is no cool-down to start; the completion above
      // still counts.
      if (c.timestamp < 1) continue;
      if (std::optional<EDifficulty> cooling = coolDownDifficulty(c.difficulty, "S_Challenge"))
        g.StartChallengeRecoveryTimer(c.stage, *cooling, c.timestamp);
    }
  });

  onManager<S_PlayChallenge>(
      hooks, gm, "S_PlayChallenge", [](gamemanager& g, const std::shared_ptr<S_PlayChallenge>& m) {
        // A refused start returns before anything is stored, so the packets and the worn gear of
        // an earlier start stay as they were.
        if (!m->canplay) {
          engine::log::info("play challenge fail");
          return;
        }
        // Both packets and the worn gear are set before the mode switch, because the switch is
        // what starts the run. The challenge packet is the message itself, shared; the stage
        // packet is a new object built from it.
        g.ChallengeInitialzePacket = m;
        g.gameInitialzePacket = stageStartOf(*m);
        wearForStage(g, m->equipTakeOns);
        if (g.setmode)
          g.setmode(gamemanager::GameMode::GameMode);
        else
          engine::log::warning("S_PlayChallenge: no mode switch; the run does not start");
      });

  onManager<S_ClearChallenge>(
      hooks, gm, "S_ClearChallenge", [](gamemanager& g, const std::shared_ptr<S_ClearChallenge>& m) {
        // The completion belongs to the account, so it is recorded first and even when the stage
        // has gone. A bad difficulty skips only the mark; the result screen still gets the
        // message.
        if (std::optional<EDifficulty> done = completedDifficulty(m->difficulty, "S_ClearChallenge"))
          g.playerinfo->CompleteChallengeStage(m->stage, *done);
        // The locked pointer keeps the screens alive until the call returns.
        if (std::shared_ptr<IStageScreens> screens = g.stageScreens.lock())
          screens->OnChallengeRewardOneParam(*m);
        else
          engine::log::info("S_ClearChallenge: the stage is gone; its result screen is skipped");
      });

  // Only builds a line of text from the stage, difficulty and timestamp; it marks no completion
  // and starts no cool-down.
  hooks.TraceWith<S_FailChallenge>([](const S_FailChallenge& m) {
    return "챌린지 실패 " + text(int32_t{m.stage}) + " 난이도 " + text(int32_t{m.difficulty}) + " 쿨타임 " +
           text(m.timestamp);
  });

  // The message's content is not used: listeners learn only that the answer came.
  onManager<S_RemoveCoolTimeChallenge>(hooks, gm, "S_RemoveCoolTimeChallenge",
                                       [](gamemanager& g, const std::shared_ptr<S_RemoveCoolTimeChallenge>&) {
                                         if (g.OnChallengeAdRewarded.HasListeners())
                                           g.OnChallengeAdRewarded.Fire();
                                       });

  onManager<S_DoRevival>(hooks, gm, "S_DoRevival", [](gamemanager& g, const std::shared_ptr<S_DoRevival>& m) {
    // Locked once for all branches, so the screens cannot go away halfway through; null means the
    // stage has already ended.
    std::shared_ptr<IStageScreens> screens = g.stageScreens.lock();
    // Codes 1 and 102 take the same path: the revive is applied and the balances are stored. Code
    // 101 shows the shortage popup, and any other code is only logged and reported; neither of
    // these writes a balance.
    if (m->code == 1 || m->code == 102) {
      if (screens)
        screens->ApplyRevival(*m);
      else
        engine::log::info("S_DoRevival: the stage is gone; its revive step is skipped");
      // Absolute balances: right whether or not the stage is still there.
      g.playerinfo->RevivalCoin = m->CurrencyRevivalCoin;
      // These overwrite the old amounts instead of subtracting a cost, so handling the same answer
      // twice leaves the same balances.
      g.playerinfo->Gem = m->CurrencyGem;
    } else if (m->code == 101) {
      if (screens)
        screens->ViewInsufficient(*m);
      else
        engine::log::info("S_DoRevival: the stage is gone; its shortage popup is skipped");
    } else {
      engine::log::info("S_DoRevivalHandler : Packet.code error");
      if (screens) screens->RevivalUnexpected(*m);
    }
  });
}

}  // namespace answer_hooks
