// The equipment page over the network client against a localserver process: a revolver
// from the account is equipped from its popup and levelled up once from its slot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/lobbymode.h"
#include "tests/e2e/LobbyClient.h"

namespace {

// One rare revolver in the bag, not worn, five weapon scrolls and gold for a level.
constexpr const char* kSeed = R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999,
  "unlockStage": 2, "unlockShowStage": 2,
  "equips": [{"index": 7, "itemcode": 10001, "grade": 2, "level": 1, "part": 0}],
  "scrolls": [5, 0, 0, 0, 0, 0]})";

class LobbyEquipmentEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEnabled(false);
    std::string base = (std::filesystem::temp_directory_path() /
                        ("lobby-equipment-e2e-" + std::to_string(getpid()) + "-" +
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
  bool logged(const std::string& name) {
    for (const auto& line : readLog(logPath))
      if (line.value("dir", "") == "in" && line.value("name", "") == name) return true;
    return false;
  }
  std::shared_ptr<ItemInfo> revolver() {
    for (const auto& item : client->gm->playerinfo->Inventory)
      if (item->index == 7) return item;
    return nullptr;
  }
  bool press(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* button = n ? n->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
  }

  std::string logPath, accountPath;
  std::unique_ptr<LocalServer> server;
  std::unique_ptr<LobbyClient> client;
  std::unique_ptr<engine::ui::UiSystem> ui;
  std::unique_ptr<NetworkLobbyRequests> requests;
  lobbymode* lobby = nullptr;
};

TEST_F(LobbyEquipmentEndToEnd, ARevolverIsEquippedFromItsCellAndLevelledFromItsSlot) {
  gamemanager& gm = *client->gm;
  gm.setmode(gamemanager::GameMode::LobbyMode);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(frameUntil([&] { return revolver() != nullptr && logged("C_MailList"); }));
  client->eng.runFrames(1, 1.0f / 60);
  engine::GameObject* page = lobby->pageObj[1].get();
  engine::GameObject* grid = page->Find(lobbymode::EquipmentInventoryPath);
  engine::GameObject* cell = nullptr;
  for (int i = 0; grid && i < grid->childCount(); ++i)
    if (!grid->child(i)->isDestroyed() && grid->child(i)->activeSelf()) cell = grid->child(i);
  ASSERT_NE(cell, nullptr);

  // Equip from the cell's popup: the take-on request goes out and its answer rebuilds the page.
  ASSERT_TRUE(press(cell, ""));
  ASSERT_TRUE(press(lobby->equipmentOptionPopup.get(), "panel/btn_bottom/btn_equip"));
  ASSERT_TRUE(frameUntil([&] { return logged("C_TakeOnEquip"); }));
  engine::GameObject* slot = page->Find(lobbymode::equipmentpath[0]);
  ASSERT_TRUE(frameUntil([&] {
    auto* label = slot->Find("lv_num")->GetComponent<engine::ui::Label>();
    return slot->Find("lv_num")->activeSelf() && label->text() == "1";
  }));
  EXPECT_EQ(gm.playerinfo->Parts[0], revolver());

  // Level up once from the slot's popup: the server takes 100 gold and a scroll.
  ASSERT_TRUE(press(slot, "bg_item_grade"));
  ASSERT_TRUE(press(lobby->equipmentOptionPopup.get(), "panel/btn_bottom/btn_level_up"));
  ASSERT_TRUE(frameUntil([&] { return revolver() && revolver()->level == 2; }));
  EXPECT_TRUE(logged("C_LevelUpEquip"));
  EXPECT_EQ(gm.playerinfo->Gold, 900);
  auto* level = slot->Find("lv_num")->GetComponent<engine::ui::Label>();
  EXPECT_EQ(level->text(), "2");
}

}  // namespace
