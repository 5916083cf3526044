/*
 * Runs a real lobby inside a test and records what it asks of the server. The constructor prepares
 * scene, UI root and mode factory; enter() then switches the mode, which calls the factory and
 * sets lobby_, so the helpers that read lobby_ need enter() first. A test presses buttons, reads
 * the recorded requests, and plays the server's part itself by changing the player and firing the
 * manager's events. The records belong to the fixture and not to the lobby, so they pile up over
 * several entries until a test clears them.
 */
#pragma once
// The lobby over a small world: the player-state fixture, the shipped lobby layouts, icons
// and clips copied into its resource folder, a UI root of 1080 x 1920, and a lobby made
// through the manager's mode switch with requests that are recorded by message name.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/gamemanager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/lobbymode.h"
#include "tests/core/PlayerStateFixture.h"

namespace lobbytest {

// Nothing here answers a request. Each call appends to sent, which keeps the order across
// different messages, and most calls with arguments also append those to a list of their own.
// Clearing sent leaves the argument lists as they are, so a test that loops has to clear the ones
// it compares.
struct RecordingLobbyRequests : ILobbyRequests {
  std::vector<std::string> sent;
  std::vector<int32_t> stages;                      // PlayStage arguments
  std::vector<std::pair<int32_t, int32_t>> claims;  // StageRewardGet arguments
  std::vector<int32_t> shownStages;                 // UnlockShowStage arguments
  std::vector<EEnergyPurchaseType> energy;
  std::vector<std::string> names;
  // ---- Challenge, patrol, attendance
  std::vector<std::pair<int32_t, int32_t>> challenges;  // PlayChallenge (stage, variant)
  std::vector<std::pair<int32_t, int32_t>> coolDowns;   // RemoveCoolTimeChallenge (stage, variant)
  std::vector<EPatrolRewardType> patrolClaims;
  // ---- Merge
  std::vector<std::vector<int32_t>> merges;  // MergeEquip slot values
  void GetLevel() override { sent.push_back("C_CurrentLevelExp"); }
  void GetCurrency() override { sent.push_back("C_Currency"); }
  void GetWearEquip() override { sent.push_back("C_WearEquip"); }
  void GetEquipList() override { sent.push_back("C_EquipList"); }
  // The type goes into the recorded name instead of a separate list; anything other than Normal is
  // written as Quick.
  void ExpectPatrol(EPatrolExpectType type) override {
    sent.push_back(type == EPatrolExpectType::Normal ? "C_Patrol(Normal)" : "C_Patrol(Quick)");
  }
  void MailList() override { sent.push_back("C_MailList"); }
  void PlayStage(int32_t stage) override {
    sent.push_back("C_PlayStage");
    stages.push_back(stage);
  }
  void BuyEnergy(EEnergyPurchaseType type) override {
    sent.push_back("C_BuyEnergy");
    energy.push_back(type);
  }
  void EditNickName(const std::string& nickname) override {
    sent.push_back("C_EditNickname");
    names.push_back(nickname);
  }
  void StageRewardGet(int32_t stage, int32_t level) override {
    sent.push_back("C_StageRewardGet");
    claims.emplace_back(stage, level);
  }
  void UnlockShowStage(int32_t stage) override {
    sent.push_back("C_UnlockShowStage");
    shownStages.push_back(stage);
  }
  // ---- Challenge, patrol, attendance
  void CheckChallenge() override { sent.push_back("C_Challenge"); }
  void PlayChallenge(int32_t stage, int32_t variant) override {
    sent.push_back("C_PlayChallenge");
    challenges.emplace_back(stage, variant);
  }
  void RemoveCoolTimeChallenge(int32_t stage, int32_t variant) override {
    sent.push_back("C_RemoveCoolTimeChallenge");
    coolDowns.emplace_back(stage, variant);
  }
  void RewardPatrol(EPatrolRewardType type) override {
    sent.push_back("C_PatrolReward");
    patrolClaims.push_back(type);
  }
  void CheckCounter() override { sent.push_back("C_CounterCheck"); }
  void RestartCounter() override { sent.push_back("C_ContinueRestart"); }
  void ResetCounter() override { sent.push_back("C_ResetContinue"); }
  // ---- Shop
  std::vector<std::pair<int32_t, std::string>> purchases;  // BuyProduct arguments
  void BuyProduct(int32_t pdcode, const std::string& pdtoken) override {
    sent.push_back("C_BuyProduct");
    purchases.emplace_back(pdcode, pdtoken);
  }
  // ---- Merge
  void MergeEquip(std::span<const int32_t> slots) override {
    // The span is only a view of the caller's slots, so the values are copied into a vector that
    // can still be read after the call.
    sent.push_back("C_UpgradeOneEquip");
    merges.emplace_back(slots.begin(), slots.end());
  }
  void UpgradeEquipAll() override { sent.push_back("C_UpgradeAllEquip"); }
  void StartServerChecker() override { sent.push_back("server check on"); }
  void EndServerChecker() override { sent.push_back("server check off"); }
  // Mail, DNA and quests.
  std::vector<int32_t> mailClaims;                       // GetMailReward arguments
  // The second value depends on the call: the quest id from QuestComplete, the trophy argument
  // from QuestRewardBox, and -1 from QuestRewardAll.
  std::vector<std::pair<EQuestType, int32_t>> questClaims;  // QuestComplete and QuestRewardBox arguments
  void GetMailReward(int32_t mailId) override {
    sent.push_back("C_GetMailReward");
    mailClaims.push_back(mailId);
  }
  void UnlockNormalDNA() override { sent.push_back("C_UnlcokNormalDna"); }
  void UnlockSpecialDNA() override { sent.push_back("C_UnlcokSpecialDna"); }
  void CheckDNA() override { sent.push_back("C_CheckDna"); }
  void QuestCheck() override { sent.push_back("C_QuestAndAchieveChange"); }
  void QuestComplete(EQuestType type, int32_t qId) override {
    // Daily and weekly quests share one message, and other types are sent as achievements.
    sent.push_back(type == EQuestType::Daily || type == EQuestType::Weekly ? "C_GetQuestTrophy" : "C_AchieveRewardGet");
    questClaims.emplace_back(type, qId);
  }
  void QuestRewardBox(EQuestType type, int32_t trophy) override {
    sent.push_back("C_QuestRewardGet");
    questClaims.emplace_back(type, trophy);
  }
  void QuestRewardAll(EQuestType type) override {
    sent.push_back(type == EQuestType::Daily || type == EQuestType::Weekly ? "C_QuestAllRewardGet"
                                                                           : "C_AchieveRewardGet");
    // A single achievement claim and a claim of all record the same name, so the -1 in place of an
    // id is what tells them apart.
    questClaims.emplace_back(type, -1);
  }
};

// The source is the relative folder "resources", so the tests must run from the directory that
// holds it. A missing folder, or a file that already exists in the target, makes fs::copy throw,
// since no overwrite option is given.
inline void copyLobbyContent(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  for (const char* folder : {"ui/prefab", "ui/icons", "ui/Animations", "ui/anim"}) {
    // fs::copy does not make missing parent folders, so the whole path is created first.
    fs::create_directories(root / folder);
    fs::copy(fs::path("resources") / folder, root / folder, fs::copy_options::recursive);
  }
}

// Base for the lobby tests. A subclass may pass its own content writer, which then replaces the
// copying of the lobby files and has to provide them itself.
class LobbyTest : public fixture::PlayerStateTest {
 protected:
  using Mode = gamemanager::GameMode;

  // `content` writes the resource folder (the lobby's layouts, icons and clips at least).
  explicit LobbyTest(const std::function<void(const std::filesystem::path&)>& content = copyLobbyContent)
      : PlayerStateTest(content), ui_(eng_.scene) {
    // The component types are registered before any layout is loaded, so that the lobby's layouts
    // can be built when enter() runs.
    engine::ui::registerUiComponents(eng_.scene.registry());
    registerLobbyComponents(eng_.scene.registry());
    engine::Animator::Register(eng_.scene.registry());  // the chest opening
    ui_.setScreenSize(1080, 1920);
    engine::GameObject* root = eng_.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    engine::ui::RectTransform::ensure(root)->setSizeDelta({1080, 1920});
    // Popups hang under this root and not inside the lobby's own pages, so uiNode() searches from
    // here.
    manager().uiroot = root;
    manager().playerStep = -1;
    // The factory is only stored here and runs at the mode switch. It notes the raw pointer before
    // ownership passes to the manager; leave() does not reset lobby_, so do not use it again until
    // the next enter().
    manager().SetModeFactory(Mode::LobbyMode, [this] {
      auto mode = std::make_unique<lobbymode>(manager(), &lobbyRequests_);
      lobby_ = mode.get();
      return mode;
    });
    player().Stage.MaxStageLevel = fixture::kStages;
  }

  lobbymode& enter() {
    manager().setmode(Mode::LobbyMode);
    EXPECT_NE(lobby_, nullptr);
    return *lobby_;
  }
  void leave() { manager().setmode(Mode::None); }

  engine::GameObject* uiNode(const std::string& path) { return manager().uiroot->Find(path); }
  // A missing node or label gives a marker with the path instead of a crash, and a failed
  // comparison then shows which path was wrong. A label that exists but is empty still gives "".
  std::string text(engine::GameObject* root, const std::string& path) const {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* label = n ? n->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : "<no label " + path + ">";
  }
  std::string mainText(const std::string& path) const { return text(lobby_->MainUI.get(), path); }
  // Calls the button directly, with no pointer position involved. An empty path presses the root
  // itself, as the mail tests do with a list row. The false result lets ASSERT_TRUE end the test
  // at the point of failure.
  bool press(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* button = n ? n->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) {
      ADD_FAILURE() << "no button " << path;
      return false;
    }
    button->Press();
    return true;
  }
  engine::GameObject* home() const { return lobby_->pageObj[2].get(); }

  // Built on the scene of the base class, which is complete before this member is initialized.
  engine::ui::UiSystem ui_;
  RecordingLobbyRequests lobbyRequests_;
  lobbymode* lobby_ = nullptr;
};

}  // namespace lobbytest
