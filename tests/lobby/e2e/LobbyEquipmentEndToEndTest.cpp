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
#include "tests/lobby/e2e/LobbyServerFixture.h"

namespace {

// One rare revolver in the bag, not worn, five weapon scrolls and gold for a level.
constexpr const char* kSeed = R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999,
  "unlockStage": 2, "unlockShowStage": 2,
  "equips": [{"index": 7, "itemcode": 10001, "grade": 2, "level": 1, "part": 0}],
  "scrolls": [5, 0, 0, 0, 0, 0]})";

class LobbyEquipmentEndToEnd : public LobbyServerFixture {
 protected:
  const char* seed() const override { return kSeed; }
  std::shared_ptr<ItemInfo> revolver() {
    for (const auto& item : client->gm->playerinfo->Inventory)
      if (item->index == 7) return item;
    return nullptr;
  }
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
