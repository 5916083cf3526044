#pragma once
// The lobby mode over the network client against a localserver process started from an
// account of the test's own (seed()): a headless UI root, the lobby's requests over the
// network, a stand-in stage mode, and the helpers the lobby's end-to-end tests share.
//
//   class MailEndToEnd : public LobbyServerFixture {
//     const char* seed() const override { return R"({"nickname": "Tester", ...})"; }
//   };
//   TEST_F(MailEndToEnd, ...) { client->gm->setmode(gamemanager::GameMode::LobbyMode); ... }

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/gameprocess.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/lobbymode.h"
#include "tests/e2e/LobbyClient.h"

class LobbyServerFixture : public ::testing::Test {
 protected:
  struct StageStandIn : gameprocess {};

  // The account the server starts from (JSON).
  virtual const char* seed() const = 0;

  void SetUp() override {
    engine::Log::setEnabled(false);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string base = (std::filesystem::temp_directory_path() / ("lobby-e2e-" + std::to_string(getpid()) + "-" +
                                                                   test->test_suite_name() + "-" + test->name()))
                           .string();
    logPath = base + ".jsonl";
    accountPath = base + ".account.json";
    std::ofstream(accountPath) << seed();
    server = std::make_unique<LocalServer>(logPath, std::vector<std::string>{"--account", accountPath});
    ASSERT_FALSE(server->api.empty());
    client = std::make_unique<LobbyClient>("resources", configOf(*server));
    ui = std::make_unique<engine::ui::UiSystem>(client->eng.scene);
    engine::ui::registerUiComponents(client->eng.scene.registry());
    registerLobbyComponents(client->eng.scene.registry());
    ui->setScreenSize(1080, 1920);
    engine::GameObject* root = client->eng.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    engine::ui::RectTransform::ensure(root)->setSizeDelta({1080, 1920});
    gamemanager& gm = *client->gm;
    gm.uiroot = root;
    requests = std::make_unique<NetworkLobbyRequests>(client->network);
    gm.SetModeFactory(gamemanager::GameMode::LobbyMode, [this, &gm] {
      auto mode = std::make_unique<lobbymode>(gm, requests.get());
      lobby = mode.get();
      return mode;
    });
    gm.SetModeFactory(gamemanager::GameMode::GameMode, [] { return std::make_unique<StageStandIn>(); });
    ASSERT_TRUE(client->signIn());
  }
  void TearDown() override {
    if (client) client->gm->setmode(gamemanager::GameMode::None);
    ui.reset();
    client.reset();
    server.reset();
    std::filesystem::remove(logPath);
    std::filesystem::remove(accountPath);
    engine::Log::setEnabled(true);
  }

  // The main-thread queue drained and a frame run, until done or 10 s pass.
  template <class F>
  bool frameUntil(F done) {
    for (int i = 0; i < 10000; ++i) {
      client->eng.mainThread.Drain();
      client->eng.runFrames(1, 1.0f / 60);
      if (done()) return true;
      usleep(1000);
    }
    return false;
  }
  // The names of the requests the server received, in order.
  std::vector<std::string> requestsLogged() {
    std::vector<std::string> out;
    for (const auto& line : readLog(logPath))
      if (line.value("dir", "") == "in") out.push_back(line.value("name", ""));
    return out;
  }
  int requestCount(const std::string& name) {
    auto v = requestsLogged();
    return static_cast<int>(std::count(v.begin(), v.end(), name));
  }
  bool logged(const std::string& name) { return requestCount(name) > 0; }
  // Presses the button at the path below root; false when there is none.
  bool press(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* button = n ? n->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
  }
  std::string text(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* label = n ? n->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text() : "<no label " + path + ">";
  }

  std::string logPath, accountPath;
  std::unique_ptr<LocalServer> server;
  std::unique_ptr<LobbyClient> client;
  std::unique_ptr<engine::ui::UiSystem> ui;
  std::unique_ptr<NetworkLobbyRequests> requests;
  lobbymode* lobby = nullptr;
};
