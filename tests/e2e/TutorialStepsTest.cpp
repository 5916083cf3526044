// The shipped tutorial scripts against a localserver process: the client's core as the
// program wires it, a UI root with the shipped layouts, the game's script host and its
// tutorial messages, the pointer going down now and then.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayouts.h"
#include "tests/e2e/LobbyClient.h"
#include "tutorial/GameTutorial.h"

namespace {

std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

// The lobby as the answers see it: only the level-up popup and the script's level matter.
struct Lobby : gameprocess, ILobbyOperations {
  std::vector<S_LevelUpReward> levelUps;
  std::vector<int32_t> levels;
  void ViewInsufficient(const S_BuyProduct&) override {}
  void ViewInsufficient(const S_UnlcokDna&) override {}
  void ViewReward(const S_BuyProduct&) override {}
  void ViewReward(const S_UpgradeOneEquip&) override {}
  void ViewReward(const S_UpgradeAllEquip&) override {}
  void EquipmentLevelUp(const S_LevelUpEquip&) override {}
  void EquipmentLevelUp(const S_LevelUpAllEquip&) override {}
  void UnlockNewStage(const S_ClearStage&) override {}
  void ViewRewards(const S_CounterCheck&) override {}
  void ViewRewards(const S_QuestRewardGet&) override {}
  void ViewRewards(const S_QuestAllRewardGet&) override {}
  void ViewRewards(const S_AchieveRewardGet&) override {}
  void UpdateQuest(const S_QuestAndAchieveChange&) override {}
  void CompleteQuest(const S_GetQuestTrophy&) override {}
  void UnlockDna(const S_UnlcokDna&) override {}
  void OnLevelUp(const S_LevelUpReward& m) override { levelUps.push_back(m); }
  void SetTutorialLevel(int32_t level) override { levels.push_back(level); }
};

class TutorialEndToEnd : public ::testing::Test {
 protected:
  // A server on an account at the given step, signed in, with a UI root and the lobby current.
  void start(int32_t step) {
    engine::Log::setEnabled(false);
    std::string base = (std::filesystem::temp_directory_path() /
                        ("tutorial-e2e-" + std::to_string(getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                           .string();
    logPath_ = base + ".jsonl";
    accountPath_ = base + ".account.json";
    std::ofstream(accountPath_) << nlohmann::json({{"isNewUser", step}, {"nickname", "Newcomer"}}).dump();
    server_ = std::make_unique<LocalServer>(logPath_, std::vector<std::string>{"--account", accountPath_});
    ASSERT_FALSE(server_->api.empty());
    client_ = std::make_unique<LobbyClient>(shippedResources(), configOf(*server_));
    ASSERT_TRUE(client_->signIn());
    engine::ui::registerUiComponents(client_->eng.scene.registry());
    audio_ = std::make_unique<engine::AudioSystem>(client_->eng, engine::AudioSystem::Desc{.headless = true});
    engine::GameObject* root = client_->eng.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    client_->gm->uiroot = root;
    auto lobby = std::make_unique<Lobby>();
    lobby_ = lobby.get();
    client_->gm->currentgameprocess = std::move(lobby);
    client_->gm->currentmode = gamemanager::GameMode::LobbyMode;
    requests_ = std::make_unique<NetworkTutorialRequests>(client_->network);
  }

  void TearDown() override {
    script_.reset();
    requests_.reset();
    audio_.reset();
    client_.reset();
    server_.reset();
    std::filesystem::remove(logPath_);
    std::filesystem::remove(accountPath_);
    engine::Log::setEnabled(true);
  }

  // Runs the step's script a frame at a time (a tap every third of a second) until it has
  // ended and `done` holds, or 20 s pass.
  template <class F>
  bool runScript(F done) {
    script_ = makeGameScript(*client_->gm, &input_, requests_.get(), "tutorial-" + std::to_string(client_->gm->playerStep));
    int frame = 0;
    return client_->runUntil(
        [&] {
          input_.pointerDown = ++frame % 20 == 0;
          script_->process(1.0f / 60);
          client_->eng.runFrame(1.0f / 60);
          return script_->ended() && done();
        },
        std::chrono::seconds(20));
  }

  // The fields of each logged frame of that name and direction, in log order.
  std::vector<nlohmann::json> logged(const std::string& dir, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& line : readLog(logPath_))
      if (line.value("dir", "") == dir && line.value("name", "") == name) out.push_back(line["fields"]);
    return out;
  }
  std::vector<std::string> clientFrames() {
    std::vector<std::string> out;
    for (const auto& line : readLog(logPath_))
      if (line.value("dir", "") == "in") out.push_back(line.value("name", ""));
    return out;
  }

  std::string logPath_, accountPath_;
  std::unique_ptr<LocalServer> server_;
  std::unique_ptr<LobbyClient> client_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<NetworkTutorialRequests> requests_;
  std::unique_ptr<script> script_;
  engine::Input input_;
  Lobby* lobby_ = nullptr;
};

// Back from the tutorial stage: the server settles it once (level 2, the popup's answer
// reaching the lobby) and stores the end of the tutorial, which the next sign-in brings back.
TEST_F(TutorialEndToEnd, TheStepAfterTheStageSettlesItAndEndsTheTutorial) {
  start(2);
  ASSERT_EQ(client_->gm->playerStep, 2);
  ASSERT_TRUE(runScript([&] { return !lobby_->levelUps.empty() && !logged("in", "C_TutorialNext").empty(); }));
  EXPECT_EQ(client_->gm->playerStep, -1);
  ASSERT_EQ(lobby_->levelUps.size(), 1u);
  EXPECT_EQ(lobby_->levelUps[0].level, 2);
  EXPECT_EQ(logged("in", "C_TutorialStageClear").size(), 1u);
  EXPECT_EQ(logged("in", "C_TutorialNext"), std::vector<nlohmann::json>{nlohmann::json::array({-1})});
  std::vector<std::string> sent = clientFrames();
  auto clear = std::find(sent.begin(), sent.end(), "C_TutorialStageClear");
  auto next = std::find(sent.begin(), sent.end(), "C_TutorialNext");
  EXPECT_LT(clear, next) << "the stage is settled before the tutorial ends";

  const nlohmann::json account = nlohmann::json::parse(std::ifstream(accountPath_), nullptr, false);
  EXPECT_EQ(account.value("isNewUser", 0), -1);
}

}  // namespace
