/*
 * Checks the event types through which the manager tells other code about changes, and the
 * subscription set that ties a group of handlers to one owner. GameEvent keeps a list of handlers,
 * each removed by the token it was given, while AssignedEvent holds one handler at a time and can
 * bind it to an owner's lifetime. The last tests subscribe the lobby's whole set to a real manager
 * and count listeners, so that a handler left behind, or a set that outlives the manager, is
 * noticed.
 */
#include "core/GameEvents.h"

#include <gtest/gtest.h>

#include "PlayerStateFixture.h"

namespace {

TEST(GameEventTest, HandlersRunInInsertionOrderAndLeaveByTheirToken) {
  GameEvent<int32_t> event;
  EXPECT_FALSE(event.HasListeners());
  std::vector<std::string> calls;
  EventToken a = event.Subscribe([&](int32_t v) { calls.push_back("a" + std::to_string(v)); });
  EventToken b = event.Subscribe([&](int32_t v) { calls.push_back("b" + std::to_string(v)); });
  EventToken c = event.Subscribe([&](int32_t v) { calls.push_back("c" + std::to_string(v)); });
  // An empty function is refused: the token tests false and nothing is added, so the calls below
  // come from three handlers only.
  EXPECT_FALSE(event.Subscribe(nullptr));
  event.Fire(-1);  // the worn item was not found: handed on unchanged
  EXPECT_EQ(calls, (std::vector<std::string>{"a-1", "b-1", "c-1"}));
  calls.clear();
  EXPECT_TRUE(event.Unsubscribe(b));
  // A used token and an empty one are both refused, so removing twice does no harm and cannot hit
  // another handler.
  EXPECT_FALSE(event.Unsubscribe(b));
  EXPECT_FALSE(event.Unsubscribe(EventToken{}));
  event.Fire(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c2"}));
  event.Unsubscribe(a);
  event.Unsubscribe(c);
  EXPECT_FALSE(event.HasListeners());
}

TEST(GameEventTest, AHandlerMayRemoveItselfOrANeighbourWhileItRuns) {
  GameEvent<> event;
  std::vector<std::string> calls;
  // Declared before the first handler, which captures it by reference. Both tokens are read only
  // when the event fires, and by then they have been filled.
  EventToken second;
  EventToken first = event.Subscribe([&] {
    calls.push_back("first");
    event.Unsubscribe(first);
    event.Unsubscribe(second);
  });
  second = event.Subscribe([&] { calls.push_back("second"); });
  event.Fire();  // the handlers of when it began
  event.Fire();
  // The first Fire still runs the neighbour that was removed during it, and the second Fire finds
  // no handler at all.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(GameEventTest, AnAssignedEventKeepsTheLastHandlerAndNothingOfAnOwnerThatIsGone) {
  AssignedEvent event;
  std::vector<std::string> calls;
  event.Fire();  // nothing assigned: nothing happens
  event.Assign([&] { calls.push_back("first"); });
  event.Assign([&] { calls.push_back("second"); });
  event.Fire();
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

  auto popup = std::make_unique<engine::Lifetime>();
  // The token binds the handler to the popup. Once the popup is destroyed the event counts as
  // having no listener, even though nobody cleared it.
  event.Assign([&] { calls.push_back("popup"); }, popup->token());
  // This lifetime has a token of its own, which does not match the popup's. An owner that leaves
  // late can therefore not remove the handler of its successor.
  event.ClearIf(engine::Lifetime().token());  // another owner's clear leaves it
  event.Fire();
  popup.reset();
  EXPECT_FALSE(event.HasListeners());
  event.Fire();
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "popup"}));

  engine::Lifetime owner;
  event.Assign([&] { calls.push_back("owner"); }, owner.token());
  event.ClearIf(owner.token());
  EXPECT_FALSE(event.HasListeners());
}

class LobbyEventsTest : public fixture::PlayerStateTest {
 protected:
  // The lobby's 23 handlers, OnCurrencyChanged three times and OnStageRewardOneParam twice.
  static void addLobbySet(gamemanager& gm, EventSubscriptions& subs, int& calls) {
    // Each handler adds to the caller's counter by reference, so the counter must outlive the
    // subscriptions.
    auto none = [&calls] { ++calls; };
    subs.Add(gm.OnSwitchTopUIOneParam, [&calls](bool) { ++calls; });
    subs.Add(gm.OnEnergyChanged, none);
    subs.Add(gm.OnEnergyAcquiredOneParam, [&calls](int32_t) { ++calls; });
    subs.Add(gm.OnCurrencyChanged, none);
    subs.Add(gm.OnCurrencyChanged, none);
    subs.Add(gm.OnCurrencyChanged, none);
    subs.Add(gm.OnMailListOneParam, [&calls](const S_MailList&) { ++calls; });
    subs.Add(gm.OnMailRewardOneParam, [&calls](const S_GetMailReward&) { ++calls; });
    subs.Add(gm.OnStageSelected, none);
    subs.Add(gm.OnStageRewardOneParam, [&calls](const S_StageRewardGet&) { ++calls; });
    subs.Add(gm.OnStageRewardOneParam, [&calls](const S_StageRewardGet&) { ++calls; });
    subs.Add(gm.OnLevelChanged, none);
    subs.Add(gm.OnLevelChangedOneParam, [&calls](const S_LevelUpReward&) { ++calls; });
    subs.Add(gm.OnPatrolOneParam, [&calls](const S_Patrol&) { ++calls; });
    subs.Add(gm.OnPatrolTwoParams, [&calls](int64_t, int64_t) { ++calls; });
    subs.Add(gm.OnPatrolRewardOneParam, [&calls](const S_PatrolReward&) { ++calls; });
    subs.Add(gm.OnDailyRewardsChanged, none);
    subs.Add(gm.OnEquippedOneParam, [&calls](int32_t) { ++calls; });
    subs.Add(gm.OnEquipmentChanged, none);
    subs.Add(gm.OnEquipmentLevelDownOneParam, [&calls](const S_ResetExpected&) { ++calls; });
    subs.Add(gm.OnEquipmentLevelDownRewardOneParam, [&calls](const S_ResetEquip&) { ++calls; });
    subs.Add(gm.OnDnaUnlocked, none);
    subs.Add(gm.OnInsufficientButtonClickedOneParam, [&calls](EPDType) { ++calls; });
  }
  // The sum also takes in OnEnergyPurchased and OnChallengeFailedThreeParams, which addLobbySet
  // does not use, so a handler that landed on the wrong event would still be counted.
  static size_t listeners(gamemanager& gm) {
    return gm.OnSwitchTopUIOneParam.listenerCount() + gm.OnEnergyChanged.listenerCount() +
           gm.OnEnergyPurchased.listenerCount() + gm.OnEnergyAcquiredOneParam.listenerCount() +
           gm.OnCurrencyChanged.listenerCount() + gm.OnMailListOneParam.listenerCount() +
           gm.OnMailRewardOneParam.listenerCount() + gm.OnStageSelected.listenerCount() +
           gm.OnStageRewardOneParam.listenerCount() + gm.OnChallengeFailedThreeParams.listenerCount() +
           gm.OnLevelChanged.listenerCount() + gm.OnLevelChangedOneParam.listenerCount() +
           gm.OnPatrolOneParam.listenerCount() + gm.OnPatrolTwoParams.listenerCount() +
           gm.OnPatrolRewardOneParam.listenerCount() + gm.OnDailyRewardsChanged.listenerCount() +
           gm.OnEquippedOneParam.listenerCount() + gm.OnEquipmentChanged.listenerCount() +
           gm.OnEquipmentLevelDownOneParam.listenerCount() +
           gm.OnEquipmentLevelDownRewardOneParam.listenerCount() + gm.OnDnaUnlocked.listenerCount() +
           gm.OnInsufficientButtonClickedOneParam.listenerCount();
  }
};

TEST_F(LobbyEventsTest, EnteringAndLeavingTheLobbyLeavesNoHandlerBehind) {
  gamemanager& gm = manager();
  int calls = 0;
  // Repeated because a leak adds up: one handler left from the first visit would make the second
  // count 24 instead of 23.
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    EventSubscriptions lobby(gm.eventsLifetime());
    addLobbySet(gm, lobby, calls);
    // Twenty different events, with two more handlers on OnCurrencyChanged and one more on
    // OnStageRewardOneParam.
    EXPECT_EQ(lobby.size(), 23u);
    EXPECT_EQ(listeners(gm), 23u);
    EXPECT_EQ(gm.OnCurrencyChanged.listenerCount(), 3u);
    calls = 0;
    gm.OnCurrencyChanged.Fire();
    EXPECT_EQ(calls, 3);
    lobby.Clear();  // release
    EXPECT_EQ(listeners(gm), 0u);
  }
  // A stage without the lobby: nothing listens, and firing code skips the event.
  calls = 0;
  // The currency change has to go through with no handler on its event.
  player().SetCurrency(S_Currency{});
  EXPECT_EQ(calls, 0);
}

TEST_F(LobbyEventsTest, ASubscriptionSetThatOutlivesTheManagerLetsGoSafely) {
  int calls = 0;
  // Held on the heap so that the test can end it after the manager. The set was given the
  // manager's lifetime, and that is how it learns that the events are gone.
  auto subs = std::make_unique<EventSubscriptions>(manager().eventsLifetime());
  addLobbySet(manager(), *subs, calls);
  eng_.scene.Destroy(gm_->gameObject());
  gm_ = nullptr;
  eng_.runFrames(1, 0.0f);  // frees the manager
  subs.reset();             // would touch freed events if it did not check
  SUCCEED();
}

}  // namespace
