// The shipped tutorial scripts against a localserver process: the client's core as the
// program wires it, a UI root with the shipped layouts, the game's script host and its
// tutorial messages, the pointer going down now and then.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/LobbyRequests.h"
#include "lobby/lobbymode.h"
#include "tests/e2e/LobbyClient.h"
#include "tutorial/GameTutorial.h"
#include "tutorial/LobbyTutorial.h"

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
  // A server on an account at the given step, signed in, with a UI root and (unless the test
  // enters the real one) a recording lobby current.
  void start(int32_t step, bool recordingLobby = true) {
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
    engine::ui::RectTransform::ensure(root)->setSizeDelta({1080, 1920});
    client_->gm->uiroot = root;
    requests_ = std::make_unique<NetworkTutorialRequests>(client_->network);
    if (!recordingLobby) return;
    auto lobby = std::make_unique<Lobby>();
    lobby_ = lobby.get();
    client_->gm->currentgameprocess = std::move(lobby);
    client_->gm->currentmode = gamemanager::GameMode::LobbyMode;
  }

  void TearDown() override {
    if (client_ && client_->gm->currentgameprocess) {
      client_->gm->currentgameprocess->release();  // the real lobby leaves the manager's events
      client_->gm->currentgameprocess.reset();
    }
    lobbyRequests_.reset();
    script_.reset();
    requests_.reset();
    audio_.reset();
    ui_.reset();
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

  // The server logs a request when it reads it and saves the account only once it has applied
  // it, so a test that has seen the request in the log waits (up to 5 s) for the file to say so.
  int storedStepOnceItIs(int expected) {
    int step = 0;
    for (int i = 0; i < 250; ++i) {
      const nlohmann::json account = nlohmann::json::parse(std::ifstream(accountPath_), nullptr, false);
      step = account.is_object() ? account.value("isNewUser", 0) : 0;
      if (step == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return step;
  }

  // The fields of each logged frame of that name and direction, in log order.
  std::vector<nlohmann::json> logged(const std::string& dir, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& line : readLog(logPath_))
      if (line.value("dir", "") == dir && line.value("name", "") == name) out.push_back(line["fields"]);
    return out;
  }
  int at(const std::string& name) {
    std::vector<std::string> sent = clientFrames();
    return static_cast<int>(std::find(sent.begin(), sent.end(), name) - sent.begin());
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
  std::unique_ptr<engine::ui::UiSystem> ui_;              // the real lobby's
  std::unique_ptr<NetworkLobbyRequests> lobbyRequests_;  // the real lobby's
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

  EXPECT_EQ(storedStepOnceItIs(-1), -1);
}

// A new player in the real lobby: a welcome, every button held off but the home page's start
// door, the next step stored on the server before the door is pressed, and the press starting
// the first stage.
TEST_F(TutorialEndToEnd, TheLobbysFirstStepLeadsANewPlayerIntoTheFirstStage) {
  start(0, false);
  gamemanager& gm = *client_->gm;
  ASSERT_EQ(gm.playerStep, 0);
  ui_ = std::make_unique<engine::ui::UiSystem>(client_->eng.scene);
  ui_->setScreenSize(1080, 1920);
  registerLobbyComponents(client_->eng.scene.registry());
  lobbyRequests_ = std::make_unique<NetworkLobbyRequests>(client_->network);
  gm.SetModeFactory(gamemanager::GameMode::LobbyMode, [&] {
    auto lobby = std::make_unique<lobbymode>(gm, lobbyRequests_.get());
    useLobbyTutorial(*lobby, gm, &input_, requests_.get());
    return lobby;
  });
  std::vector<gamemanager::GameMode> modes;
  gm.setmode = [&](gamemanager::GameMode m) {
    modes.push_back(m);
    if (m == gamemanager::GameMode::LobbyMode) gm.SwitchMode(m);
  };
  gm.setmode(gamemanager::GameMode::LobbyMode);

  const std::string door = "lobby/SafeArena/Viewport/Content/home_02/contents/start_door";
  auto button = [&](const std::string& path) {
    engine::GameObject* node = gm.uiroot->Find(path);
    return node ? node->GetComponent<engine::ui::Button>() : nullptr;
  };
  ASSERT_NE(button(door + "/btn_start"), nullptr);
  ASSERT_NE(button("lobby/SafeArena/Tab/contents/Btn0"), nullptr);
  EXPECT_FALSE(button("lobby/SafeArena/Tab/contents/Btn0")->interactable());
  EXPECT_FALSE(button(door + "/btn_start")->interactable());

  int frame = 0;
  auto frameWithTaps = [&] {
    input_.pointerDown = ++frame % 20 == 0;
    client_->eng.runFrame(1.0f / 60);
  };
  // The dialogs are tapped through until the hand shows over the door and step 1 is stored.
  ASSERT_TRUE(client_->runUntil(
      [&] {
        frameWithTaps();
        return gm.uiroot->Find(door + "/tutorial_hand") && !logged("in", "C_TutorialNext").empty();
      },
      std::chrono::seconds(20)));
  EXPECT_EQ(gm.playerStep, 1);
  EXPECT_EQ(logged("in", "C_TutorialNext"), std::vector<nlohmann::json>{nlohmann::json::array({1})});
  EXPECT_FALSE(button("lobby/SafeArena/Tab/contents/Btn0")->interactable());
  ASSERT_TRUE(button(door + "/btn_start")->interactable());
  EXPECT_EQ(at("C_PlayStage"), static_cast<int>(clientFrames().size())) << "nothing starts before the press";

  button(door + "/btn_start")->Press();
  ASSERT_TRUE(client_->runUntil(
      [&] {
        frameWithTaps();
        return std::find(modes.begin(), modes.end(), gamemanager::GameMode::GameMode) != modes.end();
      },
      std::chrono::seconds(10)));
  EXPECT_LT(at("C_TutorialNext"), at("C_PlayStage"));
  EXPECT_EQ(logged("in", "C_PlayStage"), std::vector<nlohmann::json>{nlohmann::json::array({1})});
  EXPECT_EQ(gm.uiroot->Find(door + "/tutorial_hand"), nullptr);
  EXPECT_TRUE(button("lobby/SafeArena/Tab/contents/Btn0")->interactable());
  EXPECT_EQ(storedStepOnceItIs(1), 1);
}

}  // namespace
