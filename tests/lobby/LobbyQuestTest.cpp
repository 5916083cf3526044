// The quest popup: claim flags and the first tab, the rows of each tab, claims, trophy boxes,
// the reset timers, "move to", and the server's answers applied to the manager's lists.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"

namespace lobbytest {
namespace {

using Unit = S_InitializeDatas2::QuestUnit;
using QT = SOTable::QuestString::eType;

// The quest unit stores its type as a plain number, so the enum is cast here. The braces fill the
// struct by position, so the values must stay in this order. A call with four arguments gives a
// quest that pays 10 and is not yet taken.
Unit unit(EQuestType type, int32_t qId, int32_t value, int32_t goal, int32_t reward = 10, bool taken = false) {
  return {static_cast<int32_t>(type), qId, value, goal, reward, taken};
}

// Fields not set here keep their defaults. The text may hold <0>, which the popup replaces with
// the quest's goal, and the type decides where "move to" leads.
SOTable::QuestString questText(int32_t id, const char* descript, QT type) {
  SOTable::QuestString row;
  row.id = id;
  row.descript = descript;
  row.type = type;
  return row;
}

// Counts straight from the calendar in UTC, so the result does not depend on the time zone of the
// machine running the tests.
std::chrono::system_clock::time_point utc(int year, unsigned month, unsigned day, int hour, int minute) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{hour} +
         minutes{minute};
}

// Works on the manager's quest lists, from which the popup is built. A test fills the lists and
// trophies, enters the lobby, opens the popup with openQuests() and looks up its nodes by path.
// Server answers are passed to the manager's handlers, followed by answer() before the results are
// checked.
class QuestTest : public LobbyTest {
 protected:
  // Runs before a test enters the lobby, so the level and the texts are in place by then. Quests 1
  // to 4 have a text; another id, such as 99 further down, has none. Text 3 holds the placeholder
  // twice, so that a test can see both being filled in.
  QuestTest() {
    player().setLevel(lobbymode::kOpenLevel);
    data_->queststring.setItems({questText(1, "Clear stage <0>", QT::Home), questText(2, "Level up <0> times", QT::Weapons),
                                 questText(3, "Evolve DNA <0> times (<0>)", QT::Dna),
                                 questText(4, "Play <0> challenges", QT::Challenge)});
  }

  // An ASSERT_ macro returns from the function it stands in, which therefore must be void. A
  // failure here ends this helper and marks the test as failed, but the caller's next line still
  // runs.
  void openQuests() {
    ASSERT_TRUE(press(home(), "contents/quest/img_outline/img_btn"));
    ASSERT_NE(quests(), nullptr);
  }
  engine::GameObject* quests() { return uiNode("popup_quest"); }
  // Reads the node's own flag, whatever the state of its parents. A missing node counts as not
  // shown, so a false result does not prove that the path exists.
  bool shown(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeSelf();
  }
  // Unlike shown(), this is also false when a parent is switched off, as for a button inside a
  // hidden part of the popup.
  bool visible(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeInHierarchy();
  }
  // The popup must be open and the path must exist, since neither is checked. A node without a
  // button gives false.
  bool interactable(const std::string& path) {
    auto* b = quests()->Find(path)->GetComponent<engine::ui::Button>();
    return b && b->interactable();
  }
  // The live rows of a tab, in order.
  std::vector<engine::GameObject*> rows(const char* content) {
    // Destroyed rows can still hang in the child list after a rebuild. They are skipped, or the
    // counts and indices in the tests would take in old rows. A missing list gives an empty
    // vector, so a test checks the size or uses at() before it reads a row.
    std::vector<engine::GameObject*> out;
    engine::GameObject* list = quests()->Find(content);
    for (int i = 0; list && i < list->childCount(); ++i)
      if (!list->child(i)->isDestroyed()) out.push_back(list->child(i));
    return out;
  }
  // Same filter as rows(), applied to the trophy boxes of one panel. The tests rely on the boxes
  // standing in the order of the manager's reward list.
  std::vector<engine::GameObject*> boxes(const char* panel) {
    std::vector<engine::GameObject*> out;
    engine::GameObject* list = quests()->Find(std::string(panel) + "/trophy/rewards");
    for (int i = 0; list && i < list->childCount(); ++i)
      if (!list->child(i)->isDestroyed()) out.push_back(list->child(i));
    return out;
  }
  // The path must lead to a node with an image, as neither is checked. The result is a share of
  // the bar, with 1 for a full one.
  float fill(engine::GameObject* root, const std::string& path) {
    return root->Find(path)->GetComponent<engine::ui::Image>()->fillAmount();
  }
  // An image without a sprite gives an empty name, so a comparison with an expected icon fails
  // cleanly instead of reading through null.
  std::string sprite(engine::GameObject* root, const std::string& path) {
    auto* image = root->Find(path)->GetComponent<engine::ui::Image>();
    return image->sprite() ? image->sprite()->name : "";
  }
  // Runs the work waiting in the main thread's queue at once, so that a test can check the effect
  // of a handler without waiting for a frame.
  void answer() { eng_.mainThread.Drain(); }
};

// A quest is claimable when its value has reached its goal and it is not taken. The tabs are tried
// as daily, weekly, achievements, whatever the order of the list: in the second case the
// achievement at 9 of 5 stands before the weekly quest at 5 of 5, yet the weekly tab opens. With
// nothing to claim, the daily tab is the fallback.
TEST_F(QuestTest, TheFirstTabWithAClaimableQuestOpensAndMarksItsTab) {
  struct Case {
    const char* name;
    std::vector<Unit> units;
    const char* panel;  // the tab shown
    bool daily, weekly, achievements;
  } cases[] = {
      {"nothing claimable", {unit(EQuestType::Daily, 1, 0, 5), unit(EQuestType::Weekly, 2, 5, 5, 10, true)},
       lobbymode::DailyPanelPath, false, false, false},
      {"weekly and achievements",
       {unit(EQuestType::Daily, 1, 0, 5), unit(EQuestType::Achievements, 3, 9, 5), unit(EQuestType::Weekly, 2, 5, 5)},
       lobbymode::WeeklyPanelPath, false, true, true},
      {"achievements only", {unit(EQuestType::Achievements, 3, 9, 5)}, lobbymode::AchievementsPanelPath, false, false,
       true},
      {"daily before weekly", {unit(EQuestType::Weekly, 2, 5, 5), unit(EQuestType::Daily, 1, 6, 5)},
       lobbymode::DailyPanelPath, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager().QuestUnits = c.units;
    enter();
    // Drops whatever entering the lobby has sent, so that the comparison below sees just the
    // request made by opening the popup.
    lobbyRequests_.sent.clear();
    openQuests();
    EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_QuestAndAchieveChange"});
    for (const char* panel :
         {lobbymode::DailyPanelPath, lobbymode::WeeklyPanelPath, lobbymode::AchievementsPanelPath})
      EXPECT_EQ(shown(quests(), panel), std::string(panel) == c.panel) << panel;
    // With known quest types the overall flag is the "or" of the three tabs. The next test covers
    // a unit that raises it without belonging to a tab.
    EXPECT_EQ(lobby_->bCanClaimQuestRewards, c.daily || c.weekly || c.achievements);
    EXPECT_EQ(interactable(lobbymode::DailyAcquireAllButtonPath), c.daily);
    EXPECT_EQ(interactable(lobbymode::WeeklyAcquireAllButtonPath), c.weekly);
    EXPECT_FALSE(shown(quests(), lobbymode::AchievementsAcquireAllButtonPath)) << "never visible";
    // A tab has separate nodes for its selected and unselected look, each with its own dot. The
    // dot's own flag is read because the look not in use is hidden, which would make its dot
    // inactive in the hierarchy.
    const std::pair<const char*, bool> dots[] = {{"daily/unselected/btn_daily", c.daily},
                                                 {"daily/selected/btn_daily", c.daily},
                                                 {"weekly/unselected/btn_weekly", c.weekly},
                                                 {"achievements/selected/btn_achievements", c.achievements},
                                                 {"achievements/unselected/btn_achievements", c.achievements}};
    for (const auto& [button, on] : dots) {
      engine::GameObject* dot = quests()->Find(std::string("panel/tab/") + button + "/red_dot");
      ASSERT_NE(dot, nullptr) << button;
      EXPECT_EQ(dot->activeSelf(), on) << button;
    }
    // The next case enters the lobby again, so this one is left and given a frame to clear away
    // before nodes are looked up by name.
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

// The second unit has type 7, which belongs to none of the tabs, and is quest 4 at 5 of 5, not
// taken. The overall flag goes by progress and the taken mark without regard to the type, so it is
// raised while the three flags per tab stay down. The daily quest beside it is still listed.
TEST_F(QuestTest, AUnitOfAnotherTypeIsLoggedListedNowhereAndStillRaisesTheFlag) {
  manager().QuestUnits = {unit(EQuestType::Daily, 1, 0, 5), {7, 4, 5, 5, 1, false}};
  enter();
  // Started after entering, so the error found below is one logged while the popup opens.
  engine::LogCapture log;
  openQuests();
  EXPECT_TRUE(log.contains("Quest Type Error"));
  EXPECT_TRUE(lobby_->bCanClaimQuestRewards);
  EXPECT_FALSE(lobby_->bIsDailyQuestComplete || lobby_->bIsWeeklyQuestComplete || lobby_->bIsAchievementsQuestComplete);
  EXPECT_EQ(rows(lobbymode::DailyContentPath).size(), 1u);
  EXPECT_EQ(rows(lobbymode::WeeklyContentPath).size(), 0u);
  EXPECT_EQ(rows(lobbymode::AchievementsContentPath).size(), 0u);
}

// Rows keep the order of the manager's list instead of being sorted: the daily quests come out as
// 1, 3, 2. The fill is value over goal, so 2 of 8 gives 0.25. A value past its goal is cut down to
// it, so 12 of 10 shows 10 and a full bar. A goal of 0 cannot be divided by and counts as reached,
// with a full bar and the acquire button.
TEST_F(QuestTest, RowsShowProgressTextAndTheButtonOfTheirState) {
  manager().QuestUnits = {unit(EQuestType::Daily, 1, 2, 8, 15), unit(EQuestType::Daily, 3, 12, 10, 20),
                          unit(EQuestType::Daily, 2, 10, 10, 5, true), unit(EQuestType::Achievements, 4, 1, 4, 50),
                          unit(EQuestType::Weekly, 99, 0, 0, 1)};
  enter();
  engine::LogCapture log;
  openQuests();
  const auto daily = rows(lobbymode::DailyContentPath);
  ASSERT_EQ(daily.size(), 3u);
  // Exactly one of move, acquire and check is expected per row. Taken wins over reached: the quest
  // at 10 of 10 that is already taken has the check mark and no acquire button.
  struct Case {
    const char* name;
    engine::GameObject* row;
    const char* qId;
    const char* text;
    float fill;
    const char* current;
    const char* goal;
    bool move, acquire, check;
  } cases[] = {
      {"in progress", daily[0], "1", "Clear stage 8", 0.25f, "2", "8", true, false, false},
      {"past its goal", daily[1], "3", "Evolve DNA 10 times (10)", 1.0f, "10", "10", false, true, false},
      {"taken", daily[2], "2", "Level up 10 times", 1.0f, "10", "10", false, false, true},
      {"an achievement", rows(lobbymode::AchievementsContentPath).at(0), "4", "Play 4 challenges", 0.25f, "1", "4",
       true, false, false},
      {"no text row, a goal of 0", rows(lobbymode::WeeklyContentPath).at(0), "99", "", 1.0f, "0", "0", false, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row is named after its quest id, which lets the claim test tell which quest a row stands
    // for.
    EXPECT_EQ(c.row->name(), c.qId);
    EXPECT_EQ(text(c.row, "content/Label"), c.text);
    EXPECT_FLOAT_EQ(fill(c.row, "content/gauge/bg/fill"), c.fill);
    EXPECT_EQ(text(c.row, "content/gauge/current/Label"), c.current);
    EXPECT_EQ(text(c.row, "content/gauge/achieve/Label"), c.goal);
    EXPECT_EQ(shown(c.row, "btn_move"), c.move);
    EXPECT_EQ(shown(c.row, "btn_acquire"), c.acquire);
    EXPECT_EQ(shown(c.row, "image_check"), c.check);
  }
  // The amount is the unit's reward, and the icon follows the type of the quest: a medal for the
  // daily row, a gem for the achievement.
  EXPECT_EQ(text(daily[0], lobbymode::ItemAmountPath), "15");
  EXPECT_EQ(sprite(daily[0], lobbymode::ItemIconPath), "icon_medal") << "trophies for a daily quest";
  EXPECT_EQ(sprite(rows(lobbymode::AchievementsContentPath).at(0), lobbymode::ItemIconPath), "icon_gem_03");
  // Gaps in the data do not stop the popup. Quest 99 has no text row and a goal of 0; both are
  // logged with its id, and its row is built all the same.
  EXPECT_TRUE(log.contains("quest 99: no quest text"));
  EXPECT_TRUE(log.contains("quest 99: goal 0"));
}

// The tab decides the request. Daily and weekly share theirs, while achievements has a request of
// its own and no button here for claiming all. No answer is delivered, so the quests stay
// claimable and the button for claiming all can still be pressed after a single claim.
TEST_F(QuestTest, ClaimsGoOutPerTabAndTheTabsSwitch) {
  manager().QuestUnits = {unit(EQuestType::Daily, 1, 9, 8), unit(EQuestType::Weekly, 2, 9, 8),
                          unit(EQuestType::Achievements, 4, 9, 8)};
  enter();
  openQuests();
  struct Case {
    const char* name;
    const char* tab;
    const char* content;
    const char* acquireAll;
    std::vector<std::string> one, all;
    const char* title;
  } cases[] = {
      {"daily", "panel/tab/daily/unselected/btn_daily", lobbymode::DailyContentPath,
       lobbymode::DailyAcquireAllButtonPath, {"C_GetQuestTrophy"}, {"C_QuestAllRewardGet"}, "DAILY QUEST"},
      {"weekly", "panel/tab/weekly/unselected/btn_weekly", lobbymode::WeeklyContentPath,
       lobbymode::WeeklyAcquireAllButtonPath, {"C_GetQuestTrophy"}, {"C_QuestAllRewardGet"}, "WEEKLY QUEST"},
      {"achievements", "panel/tab/achievements/unselected/btn_achievements", lobbymode::AchievementsContentPath,
       nullptr, {"C_AchieveRewardGet"}, {}, "ACHIEVEMENTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The daily tab is already open when the loop starts, so its unselected button is hidden and
    // must not be pressed. The other two tabs have to be switched to first.
    if (visible(quests(), c.tab)) ASSERT_TRUE(press(quests(), c.tab));
    EXPECT_EQ(text(quests(), "panel/title/Label"), c.title);
    lobbyRequests_.sent.clear();
    lobbyRequests_.questClaims.clear();
    ASSERT_TRUE(press(rows(c.content).at(0), "btn_acquire"));
    EXPECT_EQ(lobbyRequests_.sent, c.one);
    ASSERT_EQ(lobbyRequests_.questClaims.size(), 1u);
    // The second half of a recorded claim is the quest id. Comparing it with the row's name
    // catches a button wired to another row's quest.
    EXPECT_EQ(lobbyRequests_.questClaims[0].second, std::stoi(rows(c.content).at(0)->name()));
    if (!c.acquireAll) continue;
    lobbyRequests_.sent.clear();
    ASSERT_TRUE(press(quests(), c.acquireAll));
    EXPECT_EQ(lobbyRequests_.sent, c.all);
  }
}

// A box is given as its threshold, its taken mark and its rewards. With 40 daily trophies the box
// at 20 is already taken, the one at 40 can be claimed because reaching the threshold is enough,
// and the one at 60 is out of reach. The gauge shows 0.4 for 40 trophies, which fits a scale of
// 100 and not the highest box, where it would be about 0.67.
TEST_F(QuestTest, ABoxAtItsThresholdIsClaimedAndOneBelowOnlyShowsItsBubble) {
  manager().DailyTrophy = 40;
  manager().WeeklyTrophy = 10;
  manager().DailyQuestrewards = {{20, true, {{0, 5, 0, 0}}}, {40, false, {{1, 100, 0, 0}, {0, 3, 0, 0}}},
                                 {60, false, {{0, 9, 0, 0}}}};
  manager().WeeklyQuestrewards = {{50, false, {{0, 30, 0, 0}}}};
  enter();
  openQuests();
  EXPECT_EQ(text(quests(), "panel/content/daily/trophy/Star_icon/Label"), "40");
  EXPECT_FLOAT_EQ(fill(quests(), "panel/content/daily/trophy/gauge/bg/fill"), 0.4f);
  const auto daily = boxes(lobbymode::DailyPanelPath);
  ASSERT_EQ(daily.size(), 3u);
  EXPECT_EQ(boxes(lobbymode::WeeklyPanelPath).size(), 1u);
  struct Case {
    const char* name;
    engine::GameObject* box;
    const char* label;
    bool dot, opened;
    size_t rewards;
  } cases[] = {{"taken", daily[0], "20", false, true, 1},
               {"at the threshold", daily[1], "40", true, false, 2},
               {"above the trophies", daily[2], "60", false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.box, "btn_Box/Label"), c.label);
    EXPECT_EQ(c.box->Find("btn_Box/RedDot")->activeSelf(), c.dot);
    EXPECT_EQ(c.box->Find("btn_Box/On_Box")->activeSelf(), c.opened);
    // The bubble holds one child per reward and is filled before it is opened: the box at 40 has
    // two rewards and so two children.
    EXPECT_EQ(c.box->Find("Tool_Popup/Btn_Group")->childCount(), static_cast<int>(c.rewards));
  }
  lobbyRequests_.sent.clear();
  ASSERT_TRUE(press(daily[1], "btn_Box"));
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_QuestRewardGet"});
  // A box is claimed by its tab and its threshold, here 40, not by its place in the row, which
  // would be 1.
  EXPECT_EQ(lobbyRequests_.questClaims.back(), std::make_pair(EQuestType::Daily, 40));
  EXPECT_FALSE(daily[1]->Find("Tool_Popup")->activeSelf());

  lobbyRequests_.sent.clear();
  // A box out of reach sends nothing and opens its bubble instead. The close button belongs to the
  // popup, not to the box; it appears along with the bubble, and one press hides both.
  ASSERT_TRUE(press(daily[2], "btn_Box"));
  EXPECT_TRUE(lobbyRequests_.sent.empty());
  EXPECT_TRUE(daily[2]->Find("Tool_Popup")->activeSelf());
  EXPECT_TRUE(quests()->Find(lobbymode::QuestBubbleCloseButtonPath)->activeSelf());
  ASSERT_TRUE(press(quests(), lobbymode::QuestBubbleCloseButtonPath));
  EXPECT_FALSE(daily[2]->Find("Tool_Popup")->activeSelf());
  EXPECT_FALSE(quests()->Find(lobbymode::QuestBubbleCloseButtonPath)->activeSelf());
}

// On Monday at 10:30 the day has 13 hours 30 minutes left and six whole days follow before the
// next Monday, hence 06d in the weekly text. On Sunday at 23:59 both resets are one minute away,
// so the weekly text is the daily one with 00d in front.
TEST_F(QuestTest, ResetTimersCountToMidnightAndToMonday) {
  enter();
  struct Case {
    const char* name;
    std::chrono::system_clock::time_point now;
    const char* daily;
    const char* weekly;
  } cases[] = {
      {"Monday 10:00", utc(2026, 12, 28, 10, 0), "13h 00m", "06d 13h 00m"},
      {"Monday 10:30", utc(2026, 12, 28, 10, 30), "13h 30m", "06d 13h 30m"},
      {"Sunday 23:59", utc(2026, 12, 27, 23, 59), "00h 01m", "00d 00h 01m"},
      {"Saturday 00:00", utc(2026, 12, 26, 0, 0), "23h 00m", "01d 23h 00m"},
  };
  // The time is passed in as an argument, so the texts can be checked while the popup is closed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lobby_->DailyQuestTimeText(c.now), c.daily);
    EXPECT_EQ(lobby_->WeeklyQuestTimeText(c.now), c.weekly);
  }
  // The clock is replaced before the popup opens, because the labels are filled from it. With the
  // real clock the expected texts would change from minute to minute.
  lobby_->utcNow = [] { return utc(2026, 12, 28, 10, 0); };
  openQuests();
  EXPECT_EQ(text(quests(), std::string(lobbymode::DailyTimePath) + "/Label"), "13h 00m");
  EXPECT_EQ(text(quests(), std::string(lobbymode::WeeklyTimePath) + "/Label"), "06d 13h 00m");
}

// The type of the quest's text row picks the page, not the type of the quest, which is a daily one
// throughout. Several types share a page, and energy also opens a popup over Home. Default, None
// and a number outside the enum leave the pager alone, yet the quest popup closes for them too.
TEST_F(QuestTest, MoveToLeadsToThePageOfTheQuestAndClosesThePopupAtOnce) {
  struct Case {
    const char* name;
    QT type;
    ELobbyPage page;  // None: the pager stays where it is
    const char* popup;
  } cases[] = {
      {"home", QT::Home, ELobbyPage::Home, nullptr},
      {"daily deals", QT::ShopDaily, ELobbyPage::Shop, nullptr},
      {"equipment", QT::Weapons, ELobbyPage::Weapons, nullptr},
      {"chests", QT::ShopChest, ELobbyPage::Shop, nullptr},
      {"patrol", QT::HomePatrol, ELobbyPage::Home, nullptr},
      {"energy", QT::HomeEnergy, ELobbyPage::Home, "popup_energy_purchase"},
      {"merge", QT::WeaponsMerge, ELobbyPage::Weapons, nullptr},
      {"challenge", QT::Challenge, ELobbyPage::Challenge, nullptr},
      {"shop", QT::Shop, ELobbyPage::Shop, nullptr},
      {"dna", QT::Dna, ELobbyPage::Dna, nullptr},
      {"default", QT::Default, ELobbyPage::None, nullptr},
      {"none", QT::None, ELobbyPage::None, nullptr},
      {"out of range", static_cast<QT>(42), ELobbyPage::None, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data_->queststring.setItems({questText(1, "Do <0>", c.type)});
    manager().QuestUnits = {unit(EQuestType::Daily, 1, 0, 3)};
    enter();
    // Runs before the mark is set, so that a target chosen while the lobby starts up cannot
    // overwrite it.
    eng_.runFrames(2, 0.1f);
    lobby_->NM->targetIndex = -7;  // a mark: untouched when nothing moves
    openQuests();
    // The handle turns false once its object is destroyed, where a raw pointer would dangle. No
    // frame runs between the press and the check, so the popup has to go within the press itself.
    engine::Handle<engine::GameObject> open(quests());
    ASSERT_TRUE(press(rows(lobbymode::DailyContentPath).at(0), "btn_move"));
    EXPECT_FALSE(open) << "destroyed at once";
    EXPECT_EQ(lobby_->NM->targetIndex, c.page == ELobbyPage::None ? -7 : static_cast<int>(c.page));
    if (c.popup) EXPECT_NE(uiNode(c.popup), nullptr);
    leave();
    eng_.runFrames(1, 0.1f);
    // A popup opened by the move may still be there after the lobby is left. It is removed by
    // hand, or a later lookup by name could find the old one.
    if (c.popup)
      if (engine::GameObject* left = uiNode(c.popup)) eng_.scene.Destroy(left);
    eng_.runFrames(1, 0.1f);
  }
}

// A unit in the answer overwrites the stored one at its place in the list, while quest 77 matches
// none and is dropped. Daily quest 1 goes from 0 to 5 of 5, which raises its flags without the
// popup ever having been opened.
TEST_F(QuestTest, ProgressAnswersReplaceUnitsInPlaceAndSkipUnknownOnes) {
  manager().QuestUnits = {unit(EQuestType::Daily, 1, 0, 5), unit(EQuestType::Weekly, 2, 1, 5)};
  enter();
  S_QuestAndAchieveChange change;
  change.questUnits = {{1, 1, 5, 5, 30, false}, {1, 77, 9, 1, 1, false}};  // type, qId, value, goal, reward
  manager().OnQuestUpdate(change);
  answer();
  ASSERT_EQ(manager().QuestUnits.size(), 2u) << "an unknown unit is not added";
  EXPECT_EQ(manager().QuestUnits[0].qValue, 5);
  EXPECT_EQ(manager().QuestUnits[0].qReward, 30);
  EXPECT_EQ(manager().QuestUnits[1].qValue, 1) << "untouched";
  EXPECT_TRUE(lobby_->bCanClaimQuestRewards);
  EXPECT_TRUE(lobby_->bIsDailyQuestComplete) << "the flags follow with the popup closed";
  EXPECT_FALSE(lobby_->bIsWeeklyQuestComplete);
  openQuests();
  ASSERT_EQ(rows(lobbymode::DailyContentPath).size(), 1u);
  EXPECT_TRUE(shown(rows(lobbymode::DailyContentPath)[0], "btn_acquire"));
  // With the popup open the next answer rebuilds it.
  change.questUnits = {{2, 2, 5, 5, 30, false}};
  manager().OnQuestUpdate(change);
  answer();
  EXPECT_TRUE(shown(rows(lobbymode::WeeklyContentPath).at(0), "btn_acquire"));
}

// The lobby is entered once and the popup stays open, so each answer meets the state left by the
// one before; reordering the cases can change what a later one sees. Closing the reward popup may
// ask for the currency again. That depends on the answer and not on the reward: the single daily
// quest and the weekly claim both pay a reward of type 6, but just the weekly one sends the
// request.
TEST_F(QuestTest, ClaimAnswersUpdateTrophiesUnitsAndBoxesBehindARewardPopup) {
  manager().QuestUnits = {unit(EQuestType::Daily, 1, 5, 5), unit(EQuestType::Weekly, 2, 5, 5),
                          unit(EQuestType::Achievements, 4, 5, 5)};
  manager().DailyQuestrewards = {{20, false, {}}, {40, false, {}}};
  manager().WeeklyQuestrewards = {{50, false, {}}};
  enter();
  openQuests();
  struct Case {
    const char* name;
    std::function<void()> send;
    std::function<void()> check;
    std::vector<std::string> onClose;
  } cases[] = {
      {"one daily quest",
       [&] {
         S_GetQuestTrophy p;
         p.type = 1;
         p.CurrencyTrophy = 35;
         p.qId = 1;
         p.qHasReward = true;
         p.rewards = {{6, 10, 0, 0}};
         manager().OnQuestComplete(p);
       },
       [&] {
         EXPECT_EQ(manager().DailyTrophy, 35);
         EXPECT_TRUE(manager().QuestUnits[0].isGet);
         EXPECT_TRUE(shown(rows(lobbymode::DailyContentPath).at(0), "image_check"));
       },
       {}},
      {"a box",
       [&] {
         // Boxes are matched by threshold. The one at 40 is found and marked, 999 matches none and
         // is passed over, and the box at 20 keeps its state.
         S_QuestRewardGet p;
         p.type = 1;
         p.rewardBoxs = {{40, true}, {999, true}};
         p.rewards = {{0, 5, 0, 0}};
         manager().OnQuestBoxRewardsAcquired(p);
       },
       [&] {
         EXPECT_FALSE(manager().DailyQuestrewards[0].isGet);
         EXPECT_TRUE(manager().DailyQuestrewards[1].isGet);
         EXPECT_TRUE(boxes(lobbymode::DailyPanelPath).at(1)->Find("btn_Box/On_Box")->activeSelf());
       },
       {"C_Currency"}},
      {"all of the weekly tab",
       [&] {
         // These units carry no type of their own; the answer's type 2 says they are weekly. Their
         // numbers are id, value, goal, trophies and the taken mark, and the 12 trophies become
         // the unit's reward. Quest 555 is not in the list and is skipped.
         S_QuestAllRewardGet p;
         p.type = 2;
         p.CurrencyTrophy = 70;
         p.questUnits = {{2, 6, 5, 12, true}, {555, 1, 1, 1, true}};
         p.rewardBoxs = {{50, true}};
         p.rewards = {{6, 12, 0, 0}};
         manager().OnQuestRewardsAcquired(p);
       },
       [&] {
         EXPECT_EQ(manager().WeeklyTrophy, 70);
         EXPECT_EQ(manager().QuestUnits[1].qValue, 6);
         EXPECT_EQ(manager().QuestUnits[1].qReward, 12) << "from its trophies";
         EXPECT_TRUE(manager().QuestUnits[1].isGet);
         EXPECT_TRUE(manager().WeeklyQuestrewards[0].isGet);
       },
       {"C_Currency"}},
      {"an achievement",
       [&] {
         // An achievement goes on after its claim: the answer brings the same id with a new goal
         // of 10, a reward of 80 and no taken mark. The stored unit takes these over but keeps
         // type 3, although the answer's own type is 1.
         S_AchieveRewardGet p;
         p.type = 1;
         p.achieveUnits = {{4, 6, 10, 80, false}};
         p.rewards = {{0, 50, 0, 0}};
         manager().OnAcheivementsRewardsAcquired(p);
       },
       [&] {
         const Unit& a = manager().QuestUnits[2];
         EXPECT_EQ(a.type, 3);
         EXPECT_EQ(a.qValue, 6);
         EXPECT_EQ(a.qGoalValue, 10);
         EXPECT_EQ(a.qReward, 80);
         EXPECT_EQ(text(rows(lobbymode::AchievementsContentPath).at(0), "content/gauge/achieve/Label"), "10");
       },
       {"C_Currency"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.send();
    answer();
    c.check();
    engine::GameObject* popup = uiNode("popup_reward");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Find("Scroll View/Viewport/Content")->childCount(), 1);
    lobbyRequests_.sent.clear();
    // The empty path presses the root of the reward popup itself. The frame run afterwards lets it
    // go, so that the next case finds its own popup under the same name.
    ASSERT_TRUE(press(popup, ""));
    EXPECT_EQ(lobbyRequests_.sent, c.onClose);
    eng_.runFrames(1, 0.1f);
  }
}

// An answer with an empty reward list is ignored as a whole, even when it says qHasReward is true:
// the trophies stay at 11 instead of becoming 99, and neither the quest nor the box is marked as
// taken.
TEST_F(QuestTest, AnswersWithoutRewardsOrOfAnotherTypeChangeNothingTheyShouldNot) {
  manager().QuestUnits = {unit(EQuestType::Daily, 1, 5, 5)};
  manager().DailyTrophy = 11;
  manager().DailyQuestrewards = {{20, false, {}}};
  enter();
  S_GetQuestTrophy empty;
  empty.type = 1;
  empty.CurrencyTrophy = 99;
  empty.qId = 1;
  empty.qHasReward = true;
  manager().OnQuestComplete(empty);
  S_QuestRewardGet box;
  box.type = 1;
  box.rewardBoxs = {{20, true}};
  manager().OnQuestBoxRewardsAcquired(box);
  answer();
  EXPECT_EQ(manager().DailyTrophy, 11);
  EXPECT_FALSE(manager().QuestUnits[0].isGet);
  EXPECT_FALSE(manager().DailyQuestrewards[0].isGet);
  EXPECT_EQ(uiNode("popup_reward"), nullptr);

  // Type 5 is neither daily nor weekly. This copy does carry a reward, so it is not dropped for an
  // empty list and gets as far as the type, where the error is logged and both trophy counts stay
  // as they were.
  engine::LogCapture log;
  S_GetQuestTrophy odd = empty;
  odd.type = 5;
  odd.rewards = {{0, 1, 0, 0}};
  manager().OnQuestComplete(odd);
  answer();
  EXPECT_TRUE(log.contains("CompleteQuest Error"));
  EXPECT_EQ(manager().DailyTrophy, 11);
  EXPECT_EQ(manager().WeeklyTrophy, 0);
}

}  // namespace
}  // namespace lobbytest
