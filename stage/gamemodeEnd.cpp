// The end of a stage: the player's death and its revive offer, the fail and the clear, their
// reports and result screens, and the two ways back to the lobby.

#include "actors/Player.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/RevivalMessages.h"
#include "net/messages/StageMessages.h"
#include "stage/IngamePlayerInfo.h"
#include "stage/gamemode.h"

int32_t gamemode::reviveCount() const { return offer_ ? offer_->count : 0; }

bool gamemode::reviveCounting() const { return offer_ && offer_->state == OfferState::Counting; }

// Ids start at 1, so id 0 matches no offer. A true result also means the mode is not released, so
// handlers may use the session after this test.
bool gamemode::offerIs(uint64_t id) const { return offer_ && offer_->id == id && !released_; }

// ---------------------------------------------------------------- death and the offer

void gamemode::OnDead() {
  if (released_ || !inGameManager) return;
  world_.shell.playOneShot(kDieSound, world_.shell.mainCameraPosition(), false, 1.0f);
  // The pause lasts through the whole offer. A successful revive lifts it in onRevivalAnswer, and
  // a fail keeps it until the release.
  OnPause();
  ingamemanager& s = *inGameManager;
  if (s.RemainRevival <= 0) {
    OnGameOver();
    return;
  }
  endOffer();  // one offer per death
  offer_ = std::make_unique<ReviveOffer>();
  // The handlers below capture this number by value. Those of the first death hold 1, so once a
  // second death has made offer 2 they do nothing, even if a button still calls them.
  const uint64_t id = offer_->id = ++offers_;
  // Both a missing factory and a factory that returns null fall back to the clock timer, so
  // startCountdown can use the timer without a test.
  offer_->timer = parts_.makeReviveTimer ? parts_.makeReviveTimer() : nullptr;
  if (!offer_->timer) offer_->timer = std::make_unique<ClockReviveTimer>(world_.engine);

  ReviveOfferView view;
  // The ad is offered while some remain and the session does not mark one as used; ApplyRevival
  // updates both values after each answer.
  view.adButton = s.RemainAd > 0 && !s.bIsUseAd;
  view.revivalCoins = world_.shell.revivalCoins();
  view.coinCost = s.RevivalCoinCost;
  view.gems = world_.shell.gems();
  view.gemCost = s.RevivalGemCost;
  ReviveOfferButtons buttons;
  buttons.ad = [this, id] { onReviveAd(id); };
  buttons.ok = [this, id] { onReviveOk(id); };
  buttons.no = [this, id] { onReviveNo(id); };
  reviveObject = hud()->openRevive(view, std::move(buttons));
  startCountdown();
  hud()->PauseRevival = [this, id] { onPauseRevival(id); };
  s.DoRevival = [this, id] { onRevivalAnswer(id); };
}

// Serves the first start and every resume, since it leaves the count alone: an offer stopped at 6
// goes on from 6. Each start gets a new run number, so a tick already posted by run 1 is dropped
// once run 2 has begun.
void gamemode::startCountdown() {
  ReviveOffer& o = *offer_;
  o.state = OfferState::Counting;
  const uint64_t id = o.id, run = ++o.run;
  o.timer->start([this, life = life_.token(), id, run] {
    // The token is tested before any member is touched, because a posted tick can arrive after the
    // mode is gone.
    if (life.alive()) onReviveTick(id, run);
  });
}

// Leaves the state to the caller. Each caller then sets another state or drops the offer, and that
// turns away a tick already on its way.
void gamemode::stopCountdown() {
  if (offer_ && offer_->timer) offer_->timer->stop();
}

// Does nothing without an offer, so the paths that end a stage can call it freely.
void gamemode::endOffer() {
  if (!offer_) return;
  stopCountdown();
  destroyNow(reviveObject);
  offer_.reset();  // its handlers, still bound, find no offer of their id from here
}

void gamemode::onReviveTick(uint64_t id, uint64_t run) {
  if (!offerIs(id) || run != offer_->run || offer_->state != OfferState::Counting) return;  // stale
  // From 10, the first tick shows 9 and the tenth shows 0. That tenth tick falls through to the
  // fail below.
  if (offer_->count > 0) {
    --offer_->count;
    world_.shell.playOneShot(kCountdownSound, world_.shell.mainCameraPosition(), false, 1.0f);
    if (IStageScreen* ui = hud()) ui->setReviveCount(reviveObject.get(), offer_->count);
    if (offer_->count > 0) return;
  }
  endOffer();
  OnGameOver();
}

void gamemode::onReviveNo(uint64_t id) {
  // Declining works in every state, even while a request is out. The late answer then finds no
  // offer and revives nobody.
  if (!offerIs(id)) return;
  endOffer();
  OnGameOver();
}

void gamemode::sendRevival(bool ad) {
  // The mode and the means of payment together pick one of four request types, so the server can
  // tell a challenge revive from a stage revive.
  const ERevivalType type = isChallenge() ? (ad ? ERevivalType::ChallengeAd : ERevivalType::ChallengeCurrency)
                                          : (ad ? ERevivalType::StageAd : ERevivalType::StageCurrency);
  if (parts_.requests)
    parts_.requests->DoRevival(static_cast<int32_t>(type));
  else
    engine::log::warning("stage: no network; C_DoRevival is not sent");
}

void gamemode::onReviveOk(uint64_t id) {
  if (!offerIs(id)) return;
  // Any state but Counting means an ad, a request or a popup is in progress, so a second press
  // cannot send a second paid request.
  if (offer_->state != OfferState::Counting) {
    engine::log::info("stage: a revive is already under way; the button waits");
    return;
  }
  // The countdown waits for the answer: the player is not failed while the server decides.
  stopCountdown();
  offer_->state = OfferState::RequestOut;
  sendRevival(false);
}

void gamemode::onReviveAd(uint64_t id) {
  if (!offerIs(id)) return;
  if (offer_->state != OfferState::Counting) {
    engine::log::info("stage: a revive is already under way; the ad waits");
    return;
  }
  stopCountdown();
  // Set before the ad is asked for, so a callback that runs inside that call already finds the
  // right state.
  offer_->state = OfferState::AdShowing;
  offer_->adRewarded = false;
  engine::LifeToken life = life_.token();
  auto rewarded = [this, life, id] {
    if (!life.alive() || !offerIs(id)) return;
    // Tells the hidden callback that the ad was watched, so closing it does not restart the
    // countdown while the request is out. If the reward comes after the hidden call, RequestOut
    // makes the resumed timer's ticks count for nothing.
    offer_->adRewarded = true;
    offer_->state = OfferState::RequestOut;
    sendRevival(true);
  };
  auto hidden = [this, life, id] {
    if (!life.alive() || !offerIs(id) || offer_->adRewarded) return;
    startCountdown();  // closed before its reward: the count goes on from where it stopped
  };
  // A false result means no ad is shown, so the countdown resumes at once.
  if (!world_.shell.showRewardedAd(reviveObject.get(), rewarded, hidden)) startCountdown();
}

void gamemode::onPauseRevival(uint64_t id) {
  if (!offerIs(id)) return;
  // The HUD uses one callback for opening and closing its popup, so the state tells which is
  // meant. While an ad shows or a request is out the call is ignored, and their own callbacks
  // decide how the offer goes on.
  switch (offer_->state) {
    case OfferState::Counting:
      stopCountdown();
      offer_->state = OfferState::Paused;
      break;
    case OfferState::Shortage:  // the popup of the answer opens: the countdown stays stopped
      offer_->state = OfferState::Paused;
      break;
    case OfferState::Paused:
      startCountdown();
      break;
    default:
      break;
  }
}

void gamemode::onShortageAnswer(const S_DoRevival& packet) {
  const uint64_t id = offer_ ? offer_->id : 0;
  // Has to precede the HUD call: the opening popup calls onPauseRevival, which ignores RequestOut
  // but turns Shortage into Paused. A state still at Shortage afterwards therefore means that no
  // popup opened.
  if (offerIs(id) && offer_->state == OfferState::RequestOut) offer_->state = OfferState::Shortage;
  if (IStageScreen* ui = hud()) ui->ViewInsufficient(packet);
  // No popup opened (its layout is missing): the countdown goes on at once.
  if (offerIs(id) && offer_->state == OfferState::Shortage) startCountdown();
}

void gamemode::onUnexpectedRevivalAnswer() {
  // Restarts the count only if a request was out. In any other state the countdown is running
  // already or is held for a reason of its own.
  if (offer_ && !released_ && offer_->state == OfferState::RequestOut) startCountdown();
}

void gamemode::onRevivalAnswer(uint64_t id) {
  // An answer after its offer ended (declined, run out) revives nobody; the session still
  // takes the answer's counters.
  if (!offerIs(id)) {
    engine::log::info("stage: a revive answer after its offer ended; only the counters are kept");
    return;
  }
  ingamemanager& s = *inGameManager;
  // ApplyRevival has just stored this flag from the same answer. A refusal keeps the offer open
  // and the count goes on from where the request stopped it.
  if (!s.bCanRevival) {
    engine::log::info("Resurrection fail");
    startCountdown();
    return;
  }
  if (s.OnRevive)
    s.OnRevive();
  else
    engine::log::warning("stage: the player left no revive; it stays as it is");
  bindPlayerDeath();
  // The offer closes before the clock runs again, so no tick can fail the revived player.
  endOffer();
  OnResume();
}

// ---------------------------------------------------------------- fail and clear

StageResultView gamemode::resultView() const {
  StageResultView v;
  v.stage = start_.stageLevel;
  v.seconds = inGameManager->waveGenerator->ElapsedTime();
  v.bestSeconds = world_.shell.bestTime(start_.stageLevel);
  v.kills = inGameManager->playerInfo->kill;
  return v;
}

void gamemode::sendResult(bool clear) {
  const IngamePlayerInfo& info = *inGameManager->playerInfo;
  const char* what = isChallenge() ? (clear ? "C_ClearChallenge" : "C_FailChallenge")
                                   : (clear ? "C_ClearStage" : "C_FailStage");
  if (!parts_.requests) {
    engine::log::warning("stage: no network; ", what, " is not sent");
    return;
  }
  IStageRequests& r = *parts_.requests;
  if (isChallenge()) {
    // The report counts difficulties from 0: difficulty 1 is sent as 0 and difficulty 3 as 2.
    const ChallengeReport report{start_.stageLevel, start_.difficulty - 1, info.kill, info.killBoss};
    clear ? r.ClearChallenge(report) : r.FailChallenge(report);
    return;
  }
  StageReport report;
  report.stage = start_.stageLevel;
  report.skillBoxGold = info.skillboxcoin;
  // The coin total includes the skill-box gold, which is reported separately. With 500 coins, 120
  // of them from boxes, the report says 380 and 120.
  report.gold = info.coin - info.skillboxcoin;
  report.equip = info.dropEquipCount;
  report.scroll = info.dropScrollCount;
  report.kills = info.kill;
  report.bosses = info.killBoss;
  report.seconds = inGameManager->waveGenerator->ElapsedTime();
  clear ? r.ClearStage(report) : r.FailStage(report);
}

void gamemode::OnGameOver() {
  // A player dying behind the clear screen has cleared the stage all the same.
  if (cleared_ || stageClearObject || released_ || !inGameManager) return;
  if (failed_) {
    engine::log::info("stage: the stage has failed already; reported once");
    return;
  }
  // Set before the report, so a second call cannot send another one and a later OnStageClear is
  // refused.
  failed_ = true;
  // Needed when the fail does not come through the offer's own handlers, which have closed it
  // already.
  endOffer();
  sendResult(false);
  OnPause();
  destroyNow(gameOverObject);
  gameOverObject = hud()->openStageFail(resultView(), [this] { FailToLobby(); });
  world_.shell.playBgm(kFailMusic);
}

void gamemode::OnStageClear() {
  if (released_ || !inGameManager) return;
  if (cleared_ || failed_) {
    engine::log::info("stage: the stage has ended already; no clear");
    return;
  }
  // Set first, so a death that follows while the loop goes on behind the clear screen cannot turn
  // the clear into a fail.
  cleared_ = true;
  sendResult(true);
  world_.shell.playBgm(kClearMusic);
  stageClearObject = hud()->openStageClear(resultView(), [this] { ClearToLobby(); });
}

// ---------------------------------------------------------------- rewards

void gamemode::SetReward(const S_FailStage& packet) {
  engine::log::error("FailStage");
  // The handle is filled when OnGameOver opens the screen and emptied by release. An answer
  // outside that span has nowhere to put its rewards.
  if (!gameOverObject) {
    engine::log::info("stage: no fail screen; its rewards are not shown");
    return;
  }
  if (IStageScreen* ui = hud()) ui->placeRewards(gameOverObject.get(), packet.rewards);
}

void gamemode::SetReward(const S_ClearStage& packet) {
  engine::log::error("ClearStage");
  if (!stageClearObject) {
    engine::log::info("stage: no clear screen; its rewards are not shown");
    return;
  }
  if (IStageScreen* ui = hud()) ui->placeRewards(stageClearObject.get(), packet.rewards);
}

void gamemode::SetReward(const S_ClearChallenge& packet) {
  engine::log::error("ClearChallenge");
  // A cleared challenge uses the same screen as a cleared stage. A failed challenge has no
  // overload, so it shows no rewards.
  if (!stageClearObject) {
    engine::log::info("stage: no clear screen; its rewards are not shown");
    return;
  }
  if (IStageScreen* ui = hud()) ui->placeRewards(stageClearObject.get(), packet.rewards);
}

// ---------------------------------------------------------------- back to the lobby

void gamemode::FailToLobby() {
  // A second press of the button ends here, since the first has already released the mode.
  if (released_) return;
  const bool challenge = isChallenge();
  release();
  destroyNow(gameOverObject);
  world_.shell.returnToLobby();  // releases this mode once more
  // An ordinary stage leaves the lobby on its own page; a challenge turns it to the challenge
  // page.
  if (!challenge) return;
  if (parts_.setLobbyPage)
    parts_.setLobbyPage(kChallengePage);
  else
    engine::log::warning("stage: no lobby pager; the lobby opens on its first page");
}

void gamemode::ClearToLobby() {
  if (released_) return;
  // Has to come before init: release hides the loading background, so in the other order it would
  // take down what init had just shown. The repeated release on the way to the lobby hides it
  // again.
  release();
  init();  // the loading background and indicator, and the DNA values asked for again
  world_.shell.returnToLobby();
  destroyNow(stageClearObject);
}
