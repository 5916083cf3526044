// The lobby's shell: what entering and leaving does to the events of gamemanager, the
// start-up requests in order, and the popups its handlers open.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"

namespace lobbytest {
namespace {

// Every event the lobby listens to, with its listener count.
std::vector<std::pair<const char*, size_t>> listeners(gamemanager& gm) {
  // The order of the pairs is fixed, so two snapshots can be matched by index or compared as whole
  // vectors. The names then compare as pointers, which holds because both snapshots take them from
  // these same literals.
  return {{"OnSwitchTopUIOneParam", gm.OnSwitchTopUIOneParam.listenerCount()},
          {"OnCurrencyChanged", gm.OnCurrencyChanged.listenerCount()},
          {"OnEnergyChanged", gm.OnEnergyChanged.listenerCount()},
          {"OnEnergyAcquiredOneParam", gm.OnEnergyAcquiredOneParam.listenerCount()},
          {"OnInsufficientButtonClickedOneParam", gm.OnInsufficientButtonClickedOneParam.listenerCount()},
          {"OnLevelChanged", gm.OnLevelChanged.listenerCount()},
          {"OnLevelChangedOneParam", gm.OnLevelChangedOneParam.listenerCount()},
          {"OnPatrolOneParam", gm.OnPatrolOneParam.listenerCount()},
          {"OnPatrolTwoParams", gm.OnPatrolTwoParams.listenerCount()},
          {"OnPatrolRewardOneParam", gm.OnPatrolRewardOneParam.listenerCount()},
          {"OnDailyRewardsChanged", gm.OnDailyRewardsChanged.listenerCount()},
          {"OnStageRewardOneParam", gm.OnStageRewardOneParam.listenerCount()},
          {"OnEquippedOneParam", gm.OnEquippedOneParam.listenerCount()},
          {"OnEquipmentChanged", gm.OnEquipmentChanged.listenerCount()},
          {"OnEquipmentLevelDownOneParam", gm.OnEquipmentLevelDownOneParam.listenerCount()},
          {"OnEquipmentLevelDownRewardOneParam", gm.OnEquipmentLevelDownRewardOneParam.listenerCount()},
          {"OnDnaUnlocked", gm.OnDnaUnlocked.listenerCount()},
          {"OnStageSelected", gm.OnStageSelected.listenerCount()},
          {"OnMailListOneParam", gm.OnMailListOneParam.listenerCount()},
          {"OnMailRewardOneParam", gm.OnMailRewardOneParam.listenerCount()}};
}

// Fires each event counted in listeners() once. The payloads are mostly default ones, as the
// caller cares about who is reached and not about what is shown. An event added to listeners()
// needs a line here too, or the check after leaving won't exercise it.
void fireAll(gamemanager& gm) {
  gm.OnSwitchTopUIOneParam.Fire(true);
  gm.OnCurrencyChanged.Fire();
  gm.OnEnergyChanged.Fire();
  gm.OnEnergyAcquiredOneParam.Fire(5);
  gm.OnInsufficientButtonClickedOneParam.Fire(EPDType::GEM);
  gm.OnLevelChanged.Fire();
  gm.OnLevelChangedOneParam.Fire(S_LevelUpReward{});
  gm.OnPatrolOneParam.Fire(S_Patrol{});
  gm.OnPatrolTwoParams.Fire(10, 20);
  gm.OnPatrolRewardOneParam.Fire(S_PatrolReward{});
  gm.OnDailyRewardsChanged.Fire();
  gm.OnStageRewardOneParam.Fire(S_StageRewardGet{});
  gm.OnEquippedOneParam.Fire(0);
  gm.OnEquipmentChanged.Fire();
  gm.OnEquipmentLevelDownOneParam.Fire(S_ResetExpected{});
  gm.OnEquipmentLevelDownRewardOneParam.Fire(S_ResetEquip{});
  gm.OnDnaUnlocked.Fire();
  gm.OnStageSelected.Fire();
  gm.OnMailListOneParam.Fire(S_MailList{});
  gm.OnMailRewardOneParam.Fire(S_GetMailReward{});
}

TEST_F(LobbyTest, EnteringAndLeavingAddsAndRemovesTheSameHandlers) {
  // Someone else's listener on a shared event stays through the lobby's whole life.
  int others = 0;
  // Subscribed before the first snapshot, so this listener is part of the baseline in before and
  // must still be counted after leave().
  manager().OnCurrencyChanged.Subscribe([&] { ++others; });
  const auto before = listeners(manager());
  lobbymode& lobby = enter();
  // 23 follows from the table in listeners(): 20 events with one handler each, two more on
  // OnCurrencyChanged and one more on OnStageRewardOneParam.
  EXPECT_EQ(lobby.subscriptionCount(), 23u);
  const auto during = listeners(manager());
  // Just the events with more than one lobby handler are named. An event missing from this map is
  // expected to gain exactly one, so a new event with a single handler needs no entry here.
  const std::map<std::string, size_t> added = {{"OnCurrencyChanged", 3}, {"OnStageRewardOneParam", 2}};
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].first);
    auto it = added.find(before[i].first);
    EXPECT_EQ(during[i].second, before[i].second + (it == added.end() ? 1 : it->second));
  }
  leave();
  // Whole-vector equality catches both a handler left behind and one removed too many, such as the
  // foreign one on OnCurrencyChanged.
  EXPECT_EQ(listeners(manager()), before);
  eng_.runFrames(2, 0.1f);  // the released mode is freed by the next frame's driver
  fireAll(manager());       // reaches nothing of the lobby: no popup, no use of freed memory
  // The foreign listener ran once, from fireAll(). This also shows that neither entering nor
  // leaving fired OnCurrencyChanged by itself, since the listener was in place for both.
  EXPECT_EQ(others, 1);
  EXPECT_EQ(manager().uiroot->childCount(), 0) << "the lobby's layout and nothing else was left";
}

TEST_F(LobbyTest, StartUpRequestsGoOutInOrderAndTheServerCheckStopsOnRelease) {
  enter();
  const std::vector<std::string> startUp = {"C_CurrentLevelExp", "C_Currency", "C_WearEquip",
                                            "C_Patrol(Normal)",  "server check on", "C_MailList"};
  // Comparing the whole list fixes the order and also fails on an extra or repeated request during
  // start-up.
  EXPECT_EQ(lobbyRequests_.sent, startUp);
  leave();
  // An assertion that ends the test, because back() on an empty vector is undefined.
  ASSERT_FALSE(lobbyRequests_.sent.empty());
  EXPECT_EQ(lobbyRequests_.sent.back(), "server check off");
}

TEST_F(LobbyTest, TheSafeAreaGivesThePagesTheirSizeSideBySide) {
  lobbymode& lobby = enter();
  EXPECT_FLOAT_EQ(lobby.safeWidth, 1080);
  EXPECT_FLOAT_EQ(lobby.safeHeight, 1920);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(lobby.pageObj[i]);
    auto* rect = engine::ui::RectTransform::of(lobby.pageObj[i].get());
    EXPECT_FLOAT_EQ(rect->width(), 1080);
    // The page is 313 shorter than the safe area: 1920 - 313 = 1607. The width stays the full
    // 1080, so page i starts at 1080 * i, giving 0, 1080, 2160, 3240 and 4320.
    EXPECT_FLOAT_EQ(rect->height(), 1920 - 313);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 1080.0f * i);
    EXPECT_EQ(lobby.pageObj[i]->parent(), uiNode("lobby/SafeArena/Viewport/Content"));
  }
}

TEST_F(LobbyTest, PagesFollowTheSafeAreaWhenItsSizeIsKnownOnlyLater) {
  // A root the canvas sizes in the UI's first layout pass, after the lobby has started.
  engine::ui::RectTransform::of(manager().uiroot.get())->setSizeDelta({0, 0});
  lobbymode& lobby = enter();
  EXPECT_FLOAT_EQ(lobby.safeWidth, 0);
  // Frames have to run before the sizes are read again, since the layout pass that sizes the root
  // is part of a frame.
  eng_.runFrames(2, 0.1f);
  EXPECT_FLOAT_EQ(lobby.safeWidth, 1080);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto* rect = engine::ui::RectTransform::of(lobby.pageObj[i].get());
    EXPECT_FLOAT_EQ(rect->width(), 1080);
    EXPECT_FLOAT_EQ(rect->height(), 1920 - 313);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 1080.0f * i);
  }
  auto* content = engine::ui::RectTransform::of(uiNode("lobby/SafeArena/Viewport/Content"));
  // Five pages of 1080 make a content width of 5400. It has to be recomputed together with the
  // pages, as a width taken at start-up would still come from the size of 0.
  EXPECT_FLOAT_EQ(content->sizeDelta().x, 1080.0f * 5);
  // The home page has index 2, so the content is shifted left by 2 * 1080 = 2160. If the pages
  // were resized without moving the content, the shift of 0 from start-up would show page 0
  // instead. The position may be off by up to one unit.
  EXPECT_NEAR(content->anchoredPosition().x, -1080.0f * 2, 1.0f) << "still showing the home page";
}

// Presentations queued while no lobby ran: every level-up opens at start-up, the later on
// top, and the new stage waits until a level-up popup is closed.
TEST_F(LobbyTest, QueuedLevelUpsOpenAtStartUpAndTheNewStageAfterTheFirstIsClosed) {
  player().Stage.MaxStageLevel = 10;
  player().Stage.setClearStageLevel(2);
  player().Stage.setUnlockStageLevel(3);  // the catch-up of the home page has nothing to show
  for (int32_t level : {3, 4}) {
    // level is captured by value because the action runs in enter(), long after this loop variable
    // is gone.
    manager().EnqueueLevelUpAction([this, level] {
      S_LevelUpReward p;
      p.level = level;
      p.rewards = {{0, 10 * level, 0, 0}};
      manager().OnLevelChangedOneParam.Fire(p);
    });
  }
  // The action asks the manager for the lobby when it runs and not when it is queued, since no
  // lobby exists yet at this point. The null check covers a run without a lobby.
  manager().EnqueueUnlockStageAction([this] {
    S_ClearStage clear;
    clear.stageValue = 4;
    if (ILobbyOperations* lobby = manager().lobby()) lobby->UnlockNewStage(clear);
  });
  enter();
  std::vector<std::string> levels;
  // The children are read in sibling order, so the vector holds the order in which the popups were
  // added as well as their number. Both carry the same name and are told apart by the level in
  // their label.
  engine::GameObject* root = manager().uiroot.get();
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->name() == "popup_level_up") levels.push_back(text(root->child(i), "level_bg/Label"));
  EXPECT_EQ(levels, (std::vector<std::string>{"3", "4"})) << "in order, so the later draws on top";
  EXPECT_TRUE(manager().levelUpActionsQueue.empty());
  EXPECT_EQ(uiNode("popup_unlock_stage"), nullptr) << "waits behind the level-ups";
  // The empty path presses the button on the popup's root. Closing one level-up is enough to start
  // the stage action, although the other popup is still open.
  ASSERT_TRUE(press(root->Find("popup_level_up"), ""));
  EXPECT_NE(uiNode("popup_unlock_stage"), nullptr);
  EXPECT_TRUE(manager().unlockStageActionsQueue.empty());
  // The 4 comes from clear.stageValue in the queued action; the unlock level set up above was 3.
  EXPECT_EQ(player().Stage.CurrentStageLevel(), 4);
}

// The reward popups: a record with count 0 makes no item, an item without a row keeps its
// amount but no pictures, and the energy popup always shows its one item.
TEST_F(LobbyTest, RewardPopupsListTheRecordsWithACount) {
  lobbymode& lobby = enter();
  struct Case {
    const char* name;
    std::function<void()> fire;
    const char* list;
    std::vector<std::string> amounts;
  } cases[] = {
      {"level-up", [&] {
         S_LevelUpReward p;
         p.level = 4;
         // A record reads type, count, item id, grade. The second has count 0 and drops out, the
         // third names item 9999, which has no row but still counts, so the list reads x50, x1,
         // x2.
         p.rewards = {{0, 50, 0, 0}, {1, 0, 0, 0}, {2, 1, 9999, 0}, {3, 2, 1, 0}};
         manager().OnLevelChangedOneParam.Fire(p);
       },
       "popup_level_up/reward/Scroll View/Viewport/Content", {"x50", "x1", "x2"}},
      {"energy of 0", [&] { manager().OnEnergyAcquiredOneParam.Fire(0); }, "popup_reward/Scroll View/Viewport/Content",
       {"x0"}},
      {"stage reward", [&] {
         S_StageRewardGet p;
         p.rewards = {{1, 300, 0, 0}, {0, 0, 0, 0}};
         manager().OnStageRewardOneParam.Fire(p);
       },
       "popup_reward/Scroll View/Viewport/Content", {"x300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears out what start-up and earlier cases sent, so that C_Currency further down can come
    // from nothing but this case.
    lobbyRequests_.sent.clear();
    c.fire();
    engine::GameObject* list = uiNode(c.list);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> amounts;
    for (int i = 0; i < list->childCount(); ++i) amounts.push_back(text(list->child(i), "grade_bg/num/Label"));
    EXPECT_EQ(amounts, c.amounts);
    // Closing: the root's button; the popup goes at once and the currencies are asked for.
    engine::GameObject* popup = list;
    while (popup->parent() != manager().uiroot.get()) popup = popup->parent();
    // The handle turns false when its object is destroyed. It is taken before the press because
    // the raw pointer must not be used afterwards.
    engine::Handle<engine::GameObject> handle(popup);
    press(popup, "");
    EXPECT_FALSE(handle);
    // Searched for and not compared as a whole list, because the popups of the different cases may
    // send further requests on closing.
    EXPECT_NE(std::find(lobbyRequests_.sent.begin(), lobbyRequests_.sent.end(), "C_Currency"), lobbyRequests_.sent.end());
    // Two of the cases open popup_reward under the same path, so the closed one gets a frame to go
    // away before the next is looked up.
    eng_.runFrames(1, 0.1f);
  }
  (void)lobby;
}

TEST_F(LobbyTest, AnItemRewardWithoutARowHasNoPicturesAndTheOthersKeepTheirs) {
  enter();
  S_StageRewardGet p;
  // The item without a row carries grade 3 on purpose: its background must still be the template's
  // icon_bg_common, so the grade alone doesn't pick a picture.
  p.rewards = {{2, 1, 9999, 3}, {0, 5, 0, 0}};
  manager().OnStageRewardOneParam.Fire(p);
  engine::GameObject* list = uiNode("popup_reward/Scroll View/Viewport/Content");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 2);
  auto sprite = [&](int i, const char* path) {
    auto* image = list->child(i)->Find(path)->GetComponent<engine::ui::Image>();
    // An image without a sprite gives an empty name, so a missing picture fails the comparison
    // instead of dereferencing null.
    return image->sprite() ? image->sprite()->name : std::string();
  };
  // The template's own pictures stay on the item without a row.
  EXPECT_EQ(sprite(0, "grade_bg"), "icon_bg_common");
  EXPECT_EQ(sprite(1, "grade_bg"), "icon_bg_epic");
  EXPECT_EQ(sprite(1, "grade_bg/icon_item"), "icon_gem_03");
  EXPECT_EQ(text(list->child(0), "grade_bg/num/Label"), "x1");
}

TEST_F(LobbyTest, MailRewardsMarkSItemsAndAskForLevelCurrenciesAndEquipmentOnClose) {
  using T = SOTable::ItemInfo::eType;
  using P = SOTable::ItemInfo::eParts;
  auto sItem = fixture::itemRow(fixture::kArmor, T::Equip, P::Armor);
  // The armour row gets scount 1 while the weapon row keeps what itemRow() gave it; the icon_s
  // checks below tell the two apart. The rows have to be in place before the popup is built from
  // them.
  sItem.scount = 1;
  data_->items.setItems({fixture::itemRow(fixture::kWeapon, T::Equip, P::Weapon), sItem});
  enter();
  S_GetMailReward mail;
  // Weapon of grade 0, armour of grade 6, then 500 gold. The grade of 6 is what leads to
  // icon_bg_legend below.
  mail.rewards = {{2, 1, fixture::kWeapon, 0}, {2, 1, fixture::kArmor, 6}, {1, 500, 0, 0}};
  manager().OnMailRewardOneParam.Fire(mail);
  engine::GameObject* list = uiNode("popup_reward/Scroll View/Viewport/Content");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 3);
  EXPECT_FALSE(list->child(0)->Find("icon_s")->activeSelf());
  EXPECT_TRUE(list->child(1)->Find("icon_s")->activeSelf());
  EXPECT_FALSE(list->child(2)->Find("icon_s")->activeSelf()) << "gold is no item";
  auto* bg = list->child(1)->Find("grade_bg")->GetComponent<engine::ui::Image>();
  EXPECT_EQ(bg->sprite() ? bg->sprite()->name : "", "icon_bg_legend");
  lobbyRequests_.sent.clear();
  press(uiNode("popup_reward"), "");
  // After the clear this is all that closing sends, in this order. The mail popup asks for level
  // and equipment as well as currencies, because mail can hand out any of them.
  EXPECT_EQ(lobbyRequests_.sent, (std::vector<std::string>{"C_CurrentLevelExp", "C_Currency", "C_EquipList"}));
}

}  // namespace
}  // namespace lobbytest
