// The lobby's requests through the request methods against a localserver process, each
// answer applied by the answer hooks to the manager, its player and recording screens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/IStageScreens.h"
#include "engine/core/Log.h"
#include "net/ServerSession.h"
#include "tests/e2e/LobbyClient.h"

namespace {

// Uses GAME_SOURCE_DIR when it is set and the working directory otherwise, so a run from the
// source root needs no variable.
std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

// What the lobby is handed, with the values the checks read.
struct Lobby : gameprocess, ILobbyOperations {
  // Entries name the method with its kind of answer in brackets, because several overloads share a
  // name. Tests compare the whole list, so an unexpected extra call fails them too.
  std::vector<std::string> calls;
  // Level-up answers are kept whole, since a test reads the new level and balances from them.
  std::vector<S_LevelUpEquip> levelUps;
  void ViewInsufficient(const S_BuyProduct&) override { calls.push_back("ViewInsufficient(buy)"); }
  void ViewInsufficient(const S_UnlcokDna&) override { calls.push_back("ViewInsufficient(dna)"); }
  void ViewReward(const S_BuyProduct&) override { calls.push_back("ViewReward(buy)"); }
  void ViewReward(const S_UpgradeOneEquip&) override { calls.push_back("ViewReward(merge)"); }
  void ViewReward(const S_UpgradeAllEquip&) override { calls.push_back("ViewReward(mergeAll)"); }
  void EquipmentLevelUp(const S_LevelUpEquip& m) override { levelUps.push_back(m); }
  void EquipmentLevelUp(const S_LevelUpAllEquip&) override { calls.push_back("EquipmentLevelUp(all)"); }
  void UnlockNewStage(const S_ClearStage&) override { calls.push_back("UnlockNewStage"); }
  void ViewRewards(const S_CounterCheck&) override { calls.push_back("ViewRewards(counter)"); }
  void ViewRewards(const S_QuestRewardGet&) override { calls.push_back("ViewRewards(questBox)"); }
  void ViewRewards(const S_QuestAllRewardGet&) override { calls.push_back("ViewRewards(questAll)"); }
  void ViewRewards(const S_AchieveRewardGet&) override { calls.push_back("ViewRewards(achieve)"); }
  void UpdateQuest(const S_QuestAndAchieveChange&) override { calls.push_back("UpdateQuest"); }
  void CompleteQuest(const S_GetQuestTrophy&) override { calls.push_back("CompleteQuest"); }
  void UnlockDna(const S_UnlcokDna&) override { calls.push_back("UnlockDna"); }
  void OnLevelUp(const S_LevelUpReward&) override { calls.push_back("OnLevelUp"); }
  // Left out of the record on purpose of the exact comparisons: a tutorial call does not change
  // the list of calls.
  void SetTutorialLevel(int32_t) override {}
};

// Keeps the two kinds of clear answer; the size of each list is what the tests wait on. The other
// screen calls are ignored.
struct Screens : IStageScreens {
  std::vector<S_ClearStage> clears;
  void OnStageClearRewardOneParam(const S_ClearStage& m) override { clears.push_back(m); }
  void OnStageFailRewardOneParam(const S_FailStage&) override {}
  std::vector<S_ClearChallenge> challengeClears;
  void OnChallengeRewardOneParam(const S_ClearChallenge& m) override { challengeClears.push_back(m); }
  void ApplyRevival(const S_DoRevival&) override {}
  void ViewInsufficient(const S_DoRevival&) override {}
};

// A weapon worn, an armor piece and a second weapon like the first, three weapon scrolls,
// gold for a few level-ups; the account's welcome mail.
constexpr const char* kSeed = R"({
  "nickname": "Tester", "gold": 1000, "gem": 500, "energy": 30, "unlockStage": 1,
  "equips": [{"index": 11, "itemcode": 10001, "grade": 0, "level": 1, "part": 0},
             {"index": 12, "itemcode": 40001, "grade": 1, "level": 2, "part": 3},
             {"index": 13, "itemcode": 10001, "grade": 0, "level": 1, "part": 0}],
  "worn": [11, 0, 0, 0, 0, 0], "scrolls": [3, 0, 0, 0, 0, 0]})";

// Gives each test its own server process, seeded account and signed-in client. File names hold the
// process id and the test name, so runs side by side do not share an account or a log.
class LobbyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEnabled(false);
    std::string base = (std::filesystem::temp_directory_path() /
                        ("lobby-e2e-" + std::to_string(getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                           .string();
    logPath = base + ".jsonl";
    accountPath = base + ".account.json";
    // The temporary stream closes at the end of this statement, so the seed is fully written
    // before the server is started with that path.
    std::ofstream(accountPath) << kSeed;
    server = std::make_unique<LocalServer>(logPath, std::vector<std::string>{"--account", accountPath});
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs; resetting
    // a client that was not created does nothing.
    ASSERT_FALSE(server->api.empty());
    client = std::make_unique<LobbyClient>(shippedResources(), configOf(*server));
    // Subscribed before sign-in, so the counter may already be above zero when a test begins.
    // Tests therefore compare it with an earlier reading, not with a fixed number.
    client->gm->OnCurrencyChanged.Subscribe([this] { ++currencies; });
    ASSERT_TRUE(client->signIn());
  }
  // The client goes first, while its server still runs, and the server goes before the files it
  // was given are removed. Logging is switched back on for whatever test follows in this process.
  void TearDown() override {
    client.reset();
    server.reset();
    std::filesystem::remove(logPath);
    std::filesystem::remove(accountPath);
    engine::Log::setEnabled(true);
  }
  // Puts the client in the lobby with a recording process. The game manager takes ownership, so
  // the returned reference holds until currentgameprocess is replaced or the client is destroyed.
  Lobby& enterLobby() {
    auto lobby = std::make_unique<Lobby>();
    Lobby& ref = *lobby;
    client->gm->currentgameprocess = std::move(lobby);
    client->gm->currentmode = gamemanager::GameMode::LobbyMode;
    return ref;
  }
  // The frames of one direction by name, in log order.
  std::vector<std::string> frames(const std::string& dir) {
    // Directions are the server's: "in" holds the client's requests (C_ names), "out" the answers
    // (S_ names). The log is read again on each call, so this can be polled while the server runs.
    std::vector<std::string> out;
    for (const auto& line : readLog(logPath))
      if (line.value("dir", "") == dir) out.push_back(line.value("name", ""));
    return out;
  }
  int count(const std::string& dir, const std::string& name) {
    auto v = frames(dir);
    return static_cast<int>(std::count(v.begin(), v.end(), name));
  }
  PlayerInfo& player() { return client->player(); }

  std::string logPath, accountPath;
  std::unique_ptr<LocalServer> server;
  std::unique_ptr<LobbyClient> client;
  int currencies = 0;
};

TEST_F(LobbyEndToEnd, SignInAppliesTheInitialDataToThePlayer) {
  EXPECT_EQ(player().Name, "Tester");
  EXPECT_EQ(player().Gold, 1000);
  EXPECT_EQ(player().Gem, 500);
  EXPECT_EQ(player().Energy.Amount, 30);
  // Fatal, because the checks below index the first four entries.
  ASSERT_GE(player().Inventory.size(), 8u);
  EXPECT_EQ(player().Inventory[0]->index, 11);
  EXPECT_EQ(player().Inventory[1]->index, 12);
  EXPECT_EQ(player().Inventory[2]->index, 13);
  EXPECT_EQ(player().Inventory[3]->count, 3);  // the weapon scrolls
  EXPECT_FALSE(client->gm->products.empty());
  // The worn set comes with its own request, as the lobby asks for it when it starts.
  auto& weapon = player().Parts[PartIndex(EParts::Weapon)];
  // Empty even though the seed wears piece 11. The variable is a reference to the slot itself, so
  // the wait below sees it being filled.
  EXPECT_EQ(weapon, nullptr);
  client->network.GetWearEquip();
  ASSERT_TRUE(client->runUntil([&] { return weapon != nullptr; }));
  // Compares pointers: the slot shares the inventory's entry and does not hold a copy with equal
  // values.
  EXPECT_EQ(weapon, player().Inventory[0]);
  EXPECT_GE(client->gm->playerStep, -1);
}

TEST_F(LobbyEndToEnd, StageStartedAndClearedBringsTheRewardsBack) {
  std::vector<gamemanager::GameMode> modes;
  // Mode changes are recorded here, and the first one signals that the server's start answer has
  // been applied.
  client->gm->setmode = [&](gamemanager::GameMode m) { modes.push_back(m); };
  auto screens = std::make_shared<Screens>();
  client->gm->stageScreens = screens;

  client->network.PlayStage(1);
  ASSERT_TRUE(client->runUntil([&] { return !modes.empty(); }));
  EXPECT_EQ(modes.front(), gamemanager::GameMode::GameMode);
  ASSERT_NE(client->gm->gameInitialzePacket, nullptr);
  EXPECT_TRUE(client->gm->gameInitialzePacket->canPlay);
  EXPECT_LT(player().Energy.Amount, 30);

  // The arguments go out in another order: 75.6 seconds is cut to 75 and moves to sixth place,
  // followed by 1 and then 7.
  client->network.ClearStage(1, 0, 40, 0, 0, 7, 1, 75.6f);
  ASSERT_TRUE(client->runUntil([&] { return !screens->clears.empty(); }));
  EXPECT_FALSE(screens->clears.front().rewards.empty());
  // Without this flag the test would pass if the request were not in the log, as the check inside
  // the loop would not run.
  bool logged = false;
  for (const auto& line : readLog(logPath))
    if (line.value("name", "") == "C_ClearStage") {
      logged = true;
      EXPECT_EQ(line["fields"], nlohmann::json({1, 0, 40, 0, 0, 75, 1, 7}));  // bosses before monsters
    }
  EXPECT_TRUE(logged);
  EXPECT_EQ(client->gm->unlockStageActionsQueue.size(), 1u);  // a new stage, shown in the lobby

  int before = currencies;
  client->network.GetCurrency();
  ASSERT_TRUE(client->runUntil([&] { return currencies > before; }));
  // The seed's 1000, the 40 reported to ClearStage and 100 more from the server make 1140.
  EXPECT_EQ(player().Gold, 1000 + 40 + 100);
}

// Requests name the variant from 0 (Normal 0); a clear's answer names it as the client's
// difficulty (Normal 1), which the client marks completed as read, while the status answer's
// cool-down names the played variant from 0, which the client reads plus one.
TEST_F(LobbyEndToEnd, ChallengeRunsStartAsStageStartsWithoutEnergyAndAClearMarksItsVariant) {
  // One entry is added per started run, so the size tells the runs apart: 1 for the stage, 2 and 3
  // for the challenges.
  std::vector<gamemanager::GameMode> modes;
  client->gm->setmode = [&](gamemanager::GameMode m) { modes.push_back(m); };
  auto screens = std::make_shared<Screens>();
  client->gm->stageScreens = screens;
  client->network.PlayStage(1);
  ASSERT_TRUE(client->runUntil([&] { return modes.size() == 1; }));
  client->network.ClearStage(1, 0, 0, 0, 0, 5, 1, 60.0f);
  ASSERT_TRUE(client->runUntil([&] { return screens->clears.size() == 1; }));
  // Read after the stage run, which costs energy, so a later difference could come from the
  // challenge alone.
  int32_t energy = player().Energy.Amount;

  client->network.PlayChallenge(1, 0);
  ASSERT_TRUE(client->runUntil([&] { return modes.size() == 2; }));
  ASSERT_NE(client->gm->ChallengeInitialzePacket, nullptr);
  const auto& start = client->gm->gameInitialzePacket;
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->canPlay);
  // A challenge start also fills the ordinary stage packet, with energy and both gold limits at
  // zero; the revival count is taken over from the challenge answer.
  EXPECT_EQ(std::make_tuple(start->energyAmount, start->skillboxMaxGold, start->dropGoldMax),
            std::make_tuple(0, 0, 0));
  EXPECT_EQ(start->remainRevival, client->gm->ChallengeInitialzePacket->remainRevival);
  EXPECT_EQ(player().Energy.Amount, energy);
  client->network.ClearChallenge(1, 0, 10, 1);
  ASSERT_TRUE(client->runUntil([&] { return screens->challengeClears.size() == 1; }));
  EXPECT_FALSE(screens->challengeClears[0].rewards.empty());
  // Stages count from 1 in requests but from 0 here, so stage 1 is index 0. The Hard check below
  // catches a variant shifted by one.
  EXPECT_TRUE(player().IsStageCompleted(0, EDifficulty::Normal));
  EXPECT_FALSE(player().IsStageCompleted(0, EDifficulty::Hard));

  // Collects difficulties of stage 1 that still have time left; reports for other stages or with
  // no time left are passed over.
  std::vector<EDifficulty> cooling;
  client->gm->OnChallengeFailedThreeParams.Subscribe([&](int32_t stage, EDifficulty d, int64_t left) {
    if (stage == 1 && left > 0) cooling.push_back(d);
  });
  client->network.CheckChallenge();
  ASSERT_TRUE(client->runUntil([&] { return !cooling.empty(); }));
  EXPECT_EQ(cooling.front(), EDifficulty::Normal);
  EXPECT_TRUE(client->gm->challengeTimerRunning());

  // Variant 1 starts although variant 0 was just reported as cooling down, so the wait belongs to
  // a variant and not to the whole stage.
  client->network.PlayChallenge(1, 1);
  ASSERT_TRUE(client->runUntil([&] { return modes.size() == 3; }));
  client->network.ClearChallenge(1, 1, 10, 1);
  ASSERT_TRUE(client->runUntil([&] { return screens->challengeClears.size() == 2; }));
  EXPECT_TRUE(player().IsStageCompleted(0, EDifficulty::Hard));
  EXPECT_FALSE(player().IsStageCompleted(0, EDifficulty::Challenge));
}

TEST_F(LobbyEndToEnd, EquipmentLevelUpReachesTheLobbyWithTheNewBalances) {
  Lobby& lobby = enterLobby();
  client->network.LevelUpOneEquip(11);
  ASSERT_TRUE(client->runUntil([&] { return !lobby.levelUps.empty(); }));
  const S_LevelUpEquip& m = lobby.levelUps.front();
  // The answer carries new totals, not costs: level 1 becomes 2, gold falls from 1000 to 900 and
  // weapon scrolls from 3 to 2.
  EXPECT_EQ(m.index, 11);
  EXPECT_EQ(m.level, 2);
  EXPECT_EQ(m.gold, 900);
  EXPECT_EQ(m.weaponscroll, 2);
}

// The requests after the merge follow its answer in this order, and the worn slot binds to
// the rebuilt inventory's entry of the raised piece.
TEST_F(LobbyEndToEnd, AMergeReachesTheLobbyAndRefreshesListWornSlotsAndCurrencies) {
  Lobby& lobby = enterLobby();
  int changes = 0;
  client->gm->OnEquipmentChanged.Subscribe([&] { ++changes; });
  // Both pieces have the same item code and grade 0. Piece 11, which is worn, rises to grade 1 and
  // piece 13 is consumed.
  const int32_t slots[] = {11, 13};
  client->network.MergeEquip(slots);
  // Two sides have to finish: the log shows that the server sent the currencies, while the change
  // counter shows that the client applied equipment updates.
  ASSERT_TRUE(client->runUntil([&] { return count("out", "S_Currency") >= 1 && changes >= 2; }));
  ASSERT_TRUE(client->runUntil([&] { return !lobby.calls.empty(); }));
  EXPECT_EQ(lobby.calls, std::vector<std::string>{"ViewReward(merge)"});
  std::vector<std::string> in = frames("in");
  // Starts at the merge to leave out the sign-in requests. From there the list must match exactly,
  // so a repeated refresh would fail too.
  auto merge = std::find(in.begin(), in.end(), "C_UpgradeOneEquip");
  ASSERT_NE(merge, in.end());
  EXPECT_EQ(std::vector<std::string>(merge, in.end()),
            (std::vector<std::string>{"C_UpgradeOneEquip", "C_EquipList", "C_WearEquip", "C_Currency"}));
  const auto& weapon = player().Parts[PartIndex(EParts::Weapon)];
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->index, 11);
  EXPECT_EQ(static_cast<int32_t>(weapon->grade), 1);
  for (const auto& entry : player().Inventory) EXPECT_NE(entry->index, 13);  // used up
  // Entries are compared as pointers, so a slot still bound to an entry from before the refresh
  // would count 0.
  EXPECT_EQ(std::count(player().Inventory.begin(), player().Inventory.end(), weapon), 1);
}

TEST_F(LobbyEndToEnd, AMailClaimIsFollowedByOneFreshListWithTheMailRead) {
  std::vector<S_MailList> lists;
  std::vector<S_GetMailReward> claims;
  client->gm->OnMailListOneParam.Subscribe([&](const S_MailList& m) { lists.push_back(m); });
  client->gm->OnMailRewardOneParam.Subscribe([&](const S_GetMailReward& m) { claims.push_back(m); });
  // The test asks for the list once. The second C_MailList comes from the client after the claim,
  // so a final count of 2 means a single refresh.
  client->network.Send(C_MailList{});
  ASSERT_TRUE(client->runUntil([&] { return lists.size() == 1; }));
  ASSERT_FALSE(lists[0].mails.empty());
  // A copy, because the list grows when the next answer arrives and a reference into it could then
  // dangle.
  const S_MailList::Mail mail = lists[0].mails.front();
  EXPECT_FALSE(mail.isRead);
  C_GetMailReward claim;
  claim.mailId = mail.mailId;
  client->network.Send(claim);
  ASSERT_TRUE(client->runUntil([&] { return lists.size() == 2; }));
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims[0].mailId, mail.mailId);
  EXPECT_EQ(claims[0].rewards.size(), mail.rewards.size());
  EXPECT_TRUE(lists[1].mails.front().isRead);
  EXPECT_EQ(count("in", "C_MailList"), 2);
}

TEST_F(LobbyEndToEnd, AShopPurchaseInTheLobbyShowsItsRewardAndTheCurrenciesFollow) {
  Lobby& lobby = enterLobby();
  // Both balances are read before the purchase and compared by direction, so the test does not
  // depend on the price or the amount bought.
  int32_t gem = player().Gem;
  int64_t gold = player().Gold;
  C_BuyProduct buy;
  buy.pdcode = 3;  // a pile of gold for gems
  buy.pdtoken = "-1";
  client->network.Send(buy);
  ASSERT_TRUE(client->runUntil([&] { return !lobby.calls.empty(); }));
  EXPECT_EQ(lobby.calls, std::vector<std::string>{"ViewReward(buy)"});
  // Taken after the purchase is answered, so the wait ends on a currency change that comes later
  // than the reward.
  int before = currencies;
  client->network.GetCurrency();
  ASSERT_TRUE(client->runUntil([&] { return currencies > before; }));
  EXPECT_LT(player().Gem, gem);
  EXPECT_GT(player().Gold, gold);
}

TEST_F(LobbyEndToEnd, AReconnectInTheLobbyDeliversThePendingRequest) {
  enterLobby();
  // A copy, so that a popup shown during the reconnect would make the two lists differ.
  std::vector<std::string> shownBefore = client->ui.shown;
  // Drops the client's connection while the server process and its account carry on, which is why
  // gold is still 1000 afterwards.
  client->network.CurrentSession()->Disconnect();
  int before = currencies;
  EXPECT_TRUE(client->network.GetCurrency());  // reconnects, then sends
  // The request goes out before the initial data that the handshake's main-thread step asks
  // for, so its answer may come first: wait for both.
  ASSERT_TRUE(
      client->runUntil([&] { return currencies > before && count("out", "S_InitializeDatas2") == 2; }));
  // Exactly one: the pending request is delivered after the reconnect and not repeated.
  EXPECT_EQ(count("in", "C_Currency"), 1);
  EXPECT_EQ(count("out", "S_InitializeDatas"), 2);  // asked again by the accepted handshake
  EXPECT_EQ(player().Gold, 1000);
  EXPECT_EQ(player().Inventory[0]->index, 11);  // the second application replaced the first
  EXPECT_EQ(client->ui.shown, shownBefore);     // no popup on the way
}

}  // namespace
