// The shop over the network client against a localserver process: the server's product list
// builds the page, a free daily product and gold for gems (through the confirmation) are
// bought and shown, and a chest the player cannot pay for opens the shortage popup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/lobbymode.h"
#include "tests/e2e/LobbyClient.h"

namespace {

constexpr const char* kSeed = R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999})";

class LobbyShopEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEnabled(false);
    std::string base = (std::filesystem::temp_directory_path() /
                        ("lobby-shop-e2e-" + std::to_string(getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                           .string();
    logPath = base + ".jsonl";
    accountPath = base + ".account.json";
    std::ofstream(accountPath) << kSeed;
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
  bool press(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* button = n ? n->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
  }
  void closePopup(const char* name) {
    engine::GameObject* popup = client->gm->uiroot->Find(name);
    ASSERT_TRUE(popup != nullptr) << name;
    ASSERT_TRUE(press(popup, "") || press(popup, "panel/btn_x")) << name;
    client->eng.runFrames(1, 1.0f / 60);
  }

  std::string logPath, accountPath;
  std::unique_ptr<LocalServer> server;
  std::unique_ptr<LobbyClient> client;
  std::unique_ptr<engine::ui::UiSystem> ui;
  std::unique_ptr<NetworkLobbyRequests> requests;
  lobbymode* lobby = nullptr;
};

TEST_F(LobbyShopEndToEnd, FreeGoldGoldForGemsAndAChestTooDearForTheGems) {
  gamemanager& gm = *client->gm;
  ASSERT_FALSE(gm.products.empty()) << "the initial data's product list";
  gm.setmode(gamemanager::GameMode::LobbyMode);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(frameUntil([&] { return gm.playerinfo->Gold == 1000 && gm.playerinfo->Gem == 500; }));
  engine::GameObject* content = lobby->pageObj[0]->Find(lobbymode::ShopContentPath);
  ASSERT_NE(content, nullptr);

  // The free daily gold: asked for at once, shown in the reward list.
  ASSERT_TRUE(press(content, "daily_shop/product/0/bg/btn_purchase"));
  ASSERT_TRUE(frameUntil([&] { return gm.uiroot->Find("popup_reward") != nullptr; }));
  EXPECT_EQ(gm.playerinfo->Gold, 1500);
  EXPECT_FALSE(lobby->disableBuy);
  closePopup("popup_reward");

  // Gold for 50 gems, through the confirmation.
  ASSERT_TRUE(press(content, "gold/product/item_01/bg/btn_purchase"));
  engine::GameObject* confirm = gm.uiroot->Find("popup_shop_purchase");
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(press(confirm, "panel/content/bottom/btn_purchase"));
  ASSERT_TRUE(frameUntil([&] { return gm.uiroot->Find("popup_reward") != nullptr; }));
  EXPECT_EQ(gm.playerinfo->Gem, 450);
  EXPECT_EQ(gm.playerinfo->Gold, 6500);
  closePopup("popup_reward");

  // The ten-chest costs more gems than are left: the shortage popup, the lock let go.
  ASSERT_TRUE(press(content, "platinum_chest/bottom_container/common_chest/btn_multi/btn_open"));
  EXPECT_TRUE(lobby->disableBuy);
  ASSERT_TRUE(frameUntil([&] { return gm.uiroot->Find("popup_shop_shortage") != nullptr; }));
  EXPECT_FALSE(lobby->disableBuy);
  EXPECT_EQ(gm.playerinfo->Gem, 450);
}

}  // namespace
