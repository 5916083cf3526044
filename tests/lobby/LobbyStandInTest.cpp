/*
 * Checks the lobby's labels against the player state from frame to frame, using the real layout
 * file copied into the test's resource root. The fixture registers the UI components, gives the
 * manager a canvas as uiroot and installs a factory, all of which must be in place before a test
 * calls setmode. Running that factory is what fills lobby_, so value() works only while the mode
 * is up. A test then writes to the player, runs one frame and reads the labels back.
 */
#include "lobby/lobbymode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/gamemanager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "tests/core/PlayerStateFixture.h"

namespace {

using Mode = gamemanager::GameMode;

// The directories come first because copy_file does not create them. The source path is relative,
// so the test must run from the directory that holds resources.
void copyLayout(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "ui/prefab");
  std::filesystem::copy_file("resources/ui/prefab/lobby_standin.json", root / "ui/prefab/lobby_standin.json");
}

class LobbyStandInTest : public fixture::PlayerStateTest {
 protected:
  LobbyStandInTest() : PlayerStateTest(copyLayout), ui_(eng_.scene) {
    engine::ui::registerUiComponents(eng_.scene.registry());
    engine::GameObject* root = eng_.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    manager().uiroot = root;
    // The manager receives the unique_ptr; lobby_ is a plain view of the same object and must not
    // be used once the mode is gone.
    manager().SetModeFactory(Mode::LobbyMode, [this] {
      auto mode = std::make_unique<lobbymode>(manager());
      lobby_ = mode.get();
      return mode;
    });
  }
  std::string value(const char* row) {
    return lobby_->MainUI->Find(std::string(row) + "/value")->GetComponent<engine::ui::Label>()->text();
  }
  engine::ui::UiSystem ui_;
  lobbymode* lobby_ = nullptr;
};

TEST_F(LobbyStandInTest, ShowsThePlayersValuesAsTheyAreEachFrame) {
  manager().setmode(Mode::LobbyMode);
  ASSERT_TRUE(lobby_->MainUI);
  EXPECT_EQ(lobby_->MainUI->Find("title")->GetComponent<engine::ui::Label>()->text(), "LOBBY");
  // A handle, not a pointer, because it is read after the mode has ended.
  engine::Handle<engine::GameObject> screen = lobby_->MainUI;
  // Every value differs between the two frames, so a label drawn once and kept would fail.
  // 9000000000 does not fit in 32 bits and catches a narrowed gold value.
  struct Values {
    const char* name;
    int32_t level, energy, maxEnergy, gems;
    int64_t gold;
  } frames[] = {{"Rook", 3, 12, 30, 450, 12000}, {"Knight", 4, 0, 35, 0, 9000000000}};
  eng_.runFrames(1, 0.1f);  // loading
  for (const Values& v : frames) {
    SCOPED_TRACE(v.name);
    player().Name = v.name;
    player().setLevel(v.level);
    player().Energy.Amount = v.energy;
    player().Energy.MaxEnergy = v.maxEnergy;
    player().Gem = v.gems;
    player().Gold = v.gold;
    eng_.runFrames(1, 0.1f);
    EXPECT_EQ(value("nickname"), v.name);
    EXPECT_EQ(value("level"), std::to_string(v.level));
    EXPECT_EQ(value("energy"), std::to_string(v.energy) + "/" + std::to_string(v.maxEnergy));
    EXPECT_EQ(value("gems"), std::to_string(v.gems));
    EXPECT_EQ(value("gold"), std::to_string(v.gold));
  }
  manager().setmode(Mode::None);
  EXPECT_FALSE(screen) << "the screen goes with the mode";
}

}  // namespace
