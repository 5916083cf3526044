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
#include "tests/lobby/e2e/LobbyServerFixture.h"

namespace {

constexpr const char* kSeed = R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999})";

class LobbyShopEndToEnd : public LobbyServerFixture {
 protected:
  const char* seed() const override { return kSeed; }
  void closePopup(const char* name) {
    engine::GameObject* popup = client->gm->uiroot->Find(name);
    ASSERT_TRUE(popup != nullptr) << name;
    ASSERT_TRUE(press(popup, "") || press(popup, "panel/btn_x")) << name;
    client->eng.runFrames(1, 1.0f / 60);
  }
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

  // The premium chest costs more gems than are left: the shortage popup, the lock let go.
  ASSERT_TRUE(press(content, "platinum_chest/bottom_container/premium_chest/btn_multi/btn_open"));
  EXPECT_TRUE(lobby->disableBuy);
  ASSERT_TRUE(frameUntil([&] { return gm.uiroot->Find("popup_shop_shortage") != nullptr; }));
  EXPECT_FALSE(lobby->disableBuy);
  EXPECT_EQ(gm.playerinfo->Gem, 450);
}

}  // namespace
