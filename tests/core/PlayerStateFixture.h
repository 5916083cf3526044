/*
 * Lets tests drive the player's state without a server: tables are filled in memory, and each
 * request or lobby call is written down instead of being carried out. `PlayerStateTest` sets up
 * the folder, engine, settings and tables in its constructor but makes the manager only when
 * `manager()` or `player()` is first called. A test can therefore change stored settings or tables
 * before the player reads them. `RecordingRequests` is attached to the manager before the player
 * is made, while `enterLobby` installs a `RecordingLobby` when a test asks for one.
 */
#pragma once
// A small world for the player's state: an engine, stored settings in a temporary folder,
// and tables of three item rows (a weapon, an armor piece, a weapon scroll), the hero, 20
// stages and 10 artifacts, with special artifacts of ids 5 and 9.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/platform/SettingsStore.h"

namespace fixture {

inline constexpr int32_t kWeapon = 1;    // Equip, Weapon
inline constexpr int32_t kArmor = 66;    // Equip, Armor (an item with the Legend-grade option)
inline constexpr int32_t kScroll = 501;  // Design, Weapon
inline constexpr int32_t kStages = 20;
inline constexpr int32_t kArtifacts = 10;

// values[g] = 10 + g, values2[g] = 100 * (g + 1), optionvalue[g] = (g + 1) / 100.
inline SOTable::ItemInfo itemRow(int32_t id, SOTable::ItemInfo::eType type, SOTable::ItemInfo::eParts part) {
  SOTable::ItemInfo row;
  row.id = id;
  row.Type = type;
  row.parts = part;
  // Twelve entries cover the valid grades 0 to 11. Grade 6, for example, gets 16, 700 and 0.07.
  // Tests compute their expected totals from these formulas, so changing one changes those numbers
  // too.
  for (int g = 0; g < 12; ++g) {
    row.values.push_back(10 + g);
    row.values2.push_back(100 * (g + 1));
    row.optionvalue.push_back(static_cast<float>(g + 1) / 100.0f);
  }
  return row;
}

// Every item code and server index of the records below differs from the table's keys.
struct RecordingRequests : IGameRequests {
  // The counters answer how often a kind of request was made, and `sent` answers in what order
  // across kinds. Requests without a counter, such as the mail list, can be seen only in `sent`.
  int energy = 0, patrol = 0, challenge = 0, equipList = 0, currency = 0, counter = 0, dna = 0;
  std::vector<std::pair<int32_t, EParts>> takeOn;
  std::vector<std::string> sent;  // every request by message name, in order
  void GetEnergy() override {
    ++energy;
    sent.push_back("C_CurrentEnergy");
  }
  void ExpectPatrol(EPatrolExpectType type) override {
    // A patrol request of another type fails the running test right here, since the record keeps
    // no type to check later.
    EXPECT_EQ(type, EPatrolExpectType::Normal);
    ++patrol;
    sent.push_back("C_Patrol");
  }
  void CheckChallenge() override {
    ++challenge;
    sent.push_back("C_Challenge");
  }
  void TakeOnEquip(int32_t index, EParts part) override {
    takeOn.emplace_back(index, part);
    sent.push_back("C_TakeOnEquip");
  }
  void GetEquipList() override {
    ++equipList;
    sent.push_back("C_EquipList");
  }
  void GetWearEquip() override { sent.push_back("C_WearEquip"); }
  void GetMailList() override { sent.push_back("C_MailList"); }
  void GetCurrency() override {
    ++currency;
    sent.push_back("C_Currency");
  }
  void CheckCounter() override {
    ++counter;
    sent.push_back("C_CounterCheck");
  }
  void CheckDNA() override {
    ++dna;
    sent.push_back("C_CheckDna");
  }
};

// The test framework constructs a new object for every test, so each one gets its own folder,
// engine and tables, and nothing stored carries over.
class PlayerStateTest : public ::testing::Test {
 protected:
  // `content` writes resource files into the folder before the engine indexes it.
  explicit PlayerStateTest(const std::function<void(const std::filesystem::path&)>& content = {})
      : folder_(makeFolder(content)), eng_({.resourcesRoot = folder_, .seed = 1}) {
    store_ = std::make_unique<engine::SettingsStore>(folder_ / "settings.json");
    stored_ = std::make_unique<StoredSettings>(*store_);
    data_ = std::make_unique<datamanager>(eng_.resources, nullptr);
    using T = SOTable::ItemInfo::eType;
    using P = SOTable::ItemInfo::eParts;
    data_->items.setItems({itemRow(kWeapon, T::Equip, P::Weapon), itemRow(kArmor, T::Equip, P::Armor),
                           itemRow(kScroll, T::Design, P::Weapon)});
    SOTable::CharacterInfo hero;
    hero.id = 1000;
    hero.force = 50;
    hero.Hp = 400;
    data_->characters.setItems({hero});
    std::vector<SOTable::StageInfo> stages(kStages);
    // Ids start at 1, unlike the vector index and the challenge keys, which start at 0.
    for (int i = 0; i < kStages; ++i) stages[i].id = i + 1;
    data_->stages.setItems(std::move(stages));
    std::vector<SOTable::ArtifactInfo> artifacts(kArtifacts);
    for (int i = 0; i < kArtifacts; ++i) artifacts[i].id = i + 1;
    data_->artifacts.setItems(std::move(artifacts));
    // Artifact 9 is linked to 5, and 5 to 0, which is no artifact's id. One special step therefore
    // evolves 5, and a second one also evolves 9.
    data_->specialDnaLevels.add(5, 0);
    data_->specialDnaLevels.add(9, 5);
  }
  ~PlayerStateTest() override {
    // The overload taking an error code reports failure through it. The throwing one could end the
    // whole test program, because destructors are `noexcept` by default.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The manager on its own object, bound, with its player made.
  gamemanager& manager() {
    // Builds the manager once and reuses it. A test that wants a fresh player sets `gm_` to null
    // and destroys the old object first.
    if (!gm_) {
      gm_ = eng_.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
      // Tables, settings and the request recorder are attached before `MakePlayerInfo`, so the
      // player is built from this fixture's data.
      gm_->Bind(*data_, *stored_);
      gm_->requests = &requests_;
      gm_->MakePlayerInfo();
    }
    return *gm_;
  }
  PlayerInfo& player() { return *manager().playerinfo; }

  static std::filesystem::path makeFolder(const std::function<void(const std::filesystem::path&)>& content) {
    // `mkdtemp` overwrites the trailing X characters in place to form a unique name, so it needs
    // this writable string. The function is static because it runs while the members are still
    // being initialized.
    std::string pattern = (std::filesystem::temp_directory_path() / "core-player-XXXXXX").string();
    std::filesystem::path folder = mkdtemp(pattern.data());
    if (content) content(folder);
    return folder;
  }

  // Members are initialized in the order they are declared. The folder has to stay ahead of the
  // engine, which takes it as its resource root.
  std::filesystem::path folder_;
  engine::Engine eng_;
  std::unique_ptr<engine::SettingsStore> store_;
  std::unique_ptr<StoredSettings> stored_;
  std::unique_ptr<datamanager> data_;
  RecordingRequests requests_;
  // Not owned: the component belongs to the engine's scene.
  gamemanager* gm_ = nullptr;
};

inline S_EquipList::Equipitem equip(int32_t index, int32_t itemcode, int32_t grade, int32_t level) {
  S_EquipList::Equipitem e;
  e.index = index;
  e.itemcode = itemcode;
  e.grade = grade;
  e.level = level;
  return e;
}

}  // namespace fixture

namespace fixture {

// The lobby as the routers see it: every call is recorded by name.
struct RecordingLobby : gameprocess, ILobbyOperations {
  // Overloads of one method carry different suffixes, so a test can tell which message was routed.
  // Tutorial levels are kept apart and don't appear here.
  std::vector<std::string> calls;
  std::vector<int32_t> tutorialLevels;
  void ViewInsufficient(const S_BuyProduct&) override { calls.push_back("ViewInsufficient(buy)"); }
  void ViewInsufficient(const S_UnlcokDna&) override { calls.push_back("ViewInsufficient(dna)"); }
  void ViewReward(const S_BuyProduct&) override { calls.push_back("ViewReward(buy)"); }
  void ViewReward(const S_UpgradeOneEquip&) override { calls.push_back("ViewReward(merge)"); }
  void ViewReward(const S_UpgradeAllEquip&) override { calls.push_back("ViewReward(mergeAll)"); }
  void EquipmentLevelUp(const S_LevelUpEquip&) override { calls.push_back("EquipmentLevelUp(one)"); }
  void EquipmentLevelUp(const S_LevelUpAllEquip&) override { calls.push_back("EquipmentLevelUp(all)"); }
  void UnlockNewStage(const S_ClearStage& p) override {
    calls.push_back("UnlockNewStage(" + std::to_string(p.stageValue) + ")");
  }
  void ViewRewards(const S_CounterCheck&) override { calls.push_back("ViewRewards(counter)"); }
  void ViewRewards(const S_QuestRewardGet&) override { calls.push_back("ViewRewards(questBox)"); }
  void ViewRewards(const S_QuestAllRewardGet&) override { calls.push_back("ViewRewards(questAll)"); }
  void ViewRewards(const S_AchieveRewardGet&) override { calls.push_back("ViewRewards(achieve)"); }
  void UpdateQuest(const S_QuestAndAchieveChange&) override { calls.push_back("UpdateQuest"); }
  void CompleteQuest(const S_GetQuestTrophy&) override { calls.push_back("CompleteQuest"); }
  void UnlockDna(const S_UnlcokDna&) override { calls.push_back("UnlockDna"); }
  void OnLevelUp(const S_LevelUpReward& p) override {
    std::string text = "OnLevelUp(" + std::to_string(p.level);
    // Appends each reward as type, x and count. Level 5 with 100 of type 0 and 2 of type 3 is
    // recorded as OnLevelUp(5 0x100 3x2).
    for (const auto& r : p.rewards) text += " " + std::to_string(r.type) + "x" + std::to_string(r.count);
    calls.push_back(text + ")");
  }
  void SetTutorialLevel(int32_t level) override { tutorialLevels.push_back(level); }
};

// Makes a recording lobby the current mode and returns it.
inline RecordingLobby& enterLobby(gamemanager& gm) {
  auto lobby = std::make_unique<RecordingLobby>();
  // The reference is taken before ownership moves to the manager, because `lobby` is empty
  // afterwards. It stays valid only until the manager's current process is replaced or the manager
  // is destroyed.
  RecordingLobby& ref = *lobby;
  gm.currentgameprocess = std::move(lobby);
  gm.currentmode = gamemanager::GameMode::LobbyMode;
  return ref;
}

}  // namespace fixture
