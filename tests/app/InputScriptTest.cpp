// A test's input script: its lines, the refusals that name file and line, and how it plays into
// the frame's input (pointer steps on their frames, key holds, taps on nodes whenever active).
#include <gtest/gtest.h>

#include "app/InputPlayer.h"
#include "app/InputScriptFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

using inputscript::Action;
using inputscript::KeyName;
using inputscript::ReadInputScript;
using inputscript::Script;

Script read(const std::string& text) {
  auto parsed = ReadInputScript(text, "t.input");
  if (auto* why = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *why;
  return std::holds_alternative<Script>(parsed) ? std::get<Script>(parsed) : Script{};
}

TEST(InputScriptFile, EachKindOfLineReadsIntoItsStep) {
  const Script s = read(
      "# the clearing run\n"
      "\n"
      "1 press 360 640\r\n"
      "  2\tdrag 300.5 -20\n"
      "3 release 300 100\n"
      "4 key left 30\n"
      "5 tap home/contents/start_door/btn_start\n"
      "5 tap Card List/card 1 every\n"
      "6 tap every\n");
  ASSERT_EQ(s.steps.size(), 7u);
  EXPECT_EQ(s.steps[0].action, Action::Press);
  EXPECT_EQ(s.steps[0].line, 3);
  EXPECT_FLOAT_EQ(s.steps[0].y, 640.0f);
  EXPECT_EQ(s.steps[1].action, Action::Drag);
  EXPECT_EQ(s.steps[1].frame, 2);
  EXPECT_FLOAT_EQ(s.steps[1].x, 300.5f);
  EXPECT_FLOAT_EQ(s.steps[1].y, -20.0f);
  EXPECT_EQ(s.steps[2].action, Action::Release);
  EXPECT_EQ(s.steps[3].key, KeyName::Left);
  EXPECT_EQ(s.steps[3].frames, 30);
  EXPECT_EQ(s.steps[4].path, "home/contents/start_door/btn_start");
  EXPECT_FALSE(s.steps[4].every);
  EXPECT_EQ(s.steps[5].path, "Card List/card 1");  // names may hold spaces
  EXPECT_TRUE(s.steps[5].every);
  EXPECT_EQ(s.steps[6].path, "every");  // a node named so, tapped once
  EXPECT_FALSE(s.steps[6].every);
}

TEST(InputScriptFile, ABadLineIsRefusedWithFileLineAndReason) {
  struct Case {
    const char* text;
    const char* reason;  // a part of it, after "t.input:LINE: "
    int line;
  } cases[] = {
      {"press 1 2", "'press' is not a frame", 1},
      {"0 press 1 2", "'0' is not a frame", 1},
      {"1000000001 press 1 2", "is not a frame", 1},
      {"-4 press 1 2", "is not a frame", 1},
      {"# ok\n7", "a frame needs a step", 2},
      {"1 press 1", "press needs x and y", 1},
      {"1 press 1 2 3", "press needs x and y", 1},
      {"1 drag 1 nan", "'nan' is not a pixel position", 1},
      {"1 release inf 2", "'inf' is not a pixel position", 1},
      {"1 press 1e9 2", "'1e9' is not a pixel position", 1},
      {"1 press 1,5 2", "is not a pixel position", 1},
      {"1 key space 3", "unknown key 'space'", 1},
      {"1 key left", "key needs a key and a count", 1},
      {"1 key left 0", "'0' is not a count of frames", 1},
      {"1 key left 2x", "'2x' is not a count of frames", 1},
      {"1 tap", "tap needs a node path", 1},
      {"1 tap a//b", "has an empty name", 1},
      {"1 tap /a", "has an empty name", 1},
      {"1 jump", "unknown step 'jump'", 1},
      {"5 press 1 2\n\n4 release 1 2", "frame 4 comes after frame 5", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = ReadInputScript(c.text, "t.input");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    const std::string& why = std::get<std::string>(parsed);
    EXPECT_EQ(why.rfind("t.input:" + std::to_string(c.line) + ": ", 0), 0u) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(InputScriptFile, ANulByteRefusesTheLine) {
  const std::string text("1 press 1 2\n2 tap a\0b\n", 22);
  auto parsed = ReadInputScript(text, "t.input");
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed), "t.input:2: a NUL byte");
}

TEST(InputScriptFile, AFileThatCannotBeReadIsNamed) {
  auto parsed = inputscript::LoadInputScript("no/such/file.input");
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_NE(std::get<std::string>(parsed).find("no/such/file.input"), std::string::npos);
}

// A camera at the origin looking down +z over a 720 x 1280 screen, 10 world units high, and a
// canvas it draws with one button 2 x 2 units large at (1, 2, 10): its centre is on the screen
// at (360 + 1 x 128, 640 + 2 x 128).
class InputPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* camObject = eng.scene.CreateObject("Main Camera");
    camera = camObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camera->setScreenSize(720, 1280);
    engine::GameObject* uiroot = eng.scene.CreateObject("uiroot");
    uiroot->AddComponent<engine::ui::Canvas>()->setWorldCamera(camera);
    engine::GameObject* page = eng.scene.CreateObject("home", uiroot);
    button = eng.scene.CreateObject("btn_start", eng.scene.CreateObject("start_door", page));
    auto* rect = engine::ui::RectTransform::ensure(button);
    rect->setSizeDelta({2, 2});
    button->transform()->setPosition({1, 2, 10});
  }
  // Plays frames first..last, one input each, the way the program's input stage does.
  std::vector<engine::Input> play(InputPlayer& player, int first, int last) {
    std::vector<engine::Input> frames;
    for (int f = first; f <= last; ++f) {
      input.beginFrame();
      player.apply(f, input, eng.scene);
      frames.push_back(input);
    }
    return frames;
  }

  engine::Engine eng{{.resourcesRoot = "resources"}};
  engine::Camera* camera = nullptr;
  engine::GameObject* button = nullptr;
  engine::Input input;
};

TEST_F(InputPlayerTest, PointerStepsLandOnTheirFramesAndKeysAreHeldTheirCount) {
  InputPlayer player(read("2 press 10 20\n2 key up 3\n3 drag 15 25\n3 drag 20 30\n5 release 40 50\n"));
  const std::vector<engine::Input> f = play(player, 1, 6);
  EXPECT_FALSE(f[0].pointerHeld);
  EXPECT_TRUE(f[1].pointerDown && f[1].pointerHeld);
  EXPECT_EQ(f[1].pointerPosition, engine::Vector2(10, 20));
  EXPECT_EQ(f[2].pointerPosition, engine::Vector2(20, 30));  // both drags of the frame
  EXPECT_EQ(f[2].pointerDelta, engine::Vector2(10, 10));
  EXPECT_FALSE(f[2].pointerDown);
  EXPECT_TRUE(f[3].pointerHeld);
  EXPECT_TRUE(f[4].pointerUp && !f[4].pointerHeld);
  EXPECT_EQ(f[4].pointerPosition, engine::Vector2(40, 50));
  const bool up[] = {false, true, true, true, false, false};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(f[static_cast<size_t>(i)].key(engine::Key::Up), up[i]);
    EXPECT_FALSE(f[static_cast<size_t>(i)].key(engine::Key::Left));
  }
}

TEST_F(InputPlayerTest, ANodeIsFoundByTheEndOfItsPathOnlyWhileActive) {
  EXPECT_EQ(InputPlayer::findActive(eng.scene, "start_door/btn_start"), button);
  EXPECT_EQ(InputPlayer::findActive(eng.scene, "home/start_door/btn_start"), button);
  EXPECT_EQ(InputPlayer::findActive(eng.scene, "uiroot/home/start_door/btn_start"), button);
  EXPECT_EQ(InputPlayer::findActive(eng.scene, "door/btn_start"), nullptr);  // whole names only
  EXPECT_EQ(InputPlayer::findActive(eng.scene, "lobby/uiroot/home/start_door/btn_start"), nullptr);
  button->parent()->SetActive(false);
  EXPECT_EQ(InputPlayer::findActive(eng.scene, "btn_start"), nullptr);
}

TEST_F(InputPlayerTest, ATapPressesTheNodesCentreWhenItIsActiveAndLiftsNextFrame) {
  button->SetActive(false);
  InputPlayer player(read("2 tap start_door/btn_start\n"));
  std::vector<engine::Input> f = play(player, 1, 3);
  for (const engine::Input& i : f) EXPECT_FALSE(i.pointerDown);  // not there yet
  button->SetActive(true);
  f = play(player, 4, 8);
  ASSERT_TRUE(f[0].pointerDown);
  EXPECT_NEAR(f[0].pointerPosition.x, 360.0f + 128.0f, 0.01f);
  EXPECT_NEAR(f[0].pointerPosition.y, 640.0f + 256.0f, 0.01f);
  EXPECT_TRUE(f[1].pointerUp);
  EXPECT_EQ(f[1].pointerPosition, f[0].pointerPosition);
  for (size_t i = 2; i < f.size(); ++i) EXPECT_FALSE(f[i].pointerDown) << "a single tap taps once";
}

// A page of a pager beside the shown one is active but off the screen: no finger reaches it.
TEST_F(InputPlayerTest, ANodeOffTheScreenIsNotTappedUntilItComesOn) {
  button->transform()->setPosition({6, 2, 10});  // 6 units right: x = 360 + 768
  InputPlayer player(read("1 tap btn_start\n"));
  for (const engine::Input& i : play(player, 1, 3)) EXPECT_FALSE(i.pointerDown);
  button->transform()->setPosition({-1, -2, 10});
  const std::vector<engine::Input> f = play(player, 4, 4);
  ASSERT_TRUE(f[0].pointerDown);
  EXPECT_NEAR(f[0].pointerPosition.x, 360.0f - 128.0f, 0.01f);
  EXPECT_NEAR(f[0].pointerPosition.y, 640.0f - 256.0f, 0.01f);
}

TEST_F(InputPlayerTest, AnEveryTapAnswersTheNodeEachTimeItIsActiveButNotOverTheScriptsPointer) {
  InputPlayer player(read("1 tap btn_start every\n4 press 5 5\n6 release 5 5\n"));
  const std::vector<engine::Input> f = play(player, 1, 9);
  // Frame 4's press is the script's, over the lift of frame 3's tap; 5 and 6 are the script's.
  const bool down[] = {true, false, true, true, false, false, true, false, true};
  for (size_t i = 0; i < f.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(f[i].pointerDown, down[i]);
  }
  EXPECT_EQ(f[3].pointerPosition, engine::Vector2(5, 5));
  EXPECT_TRUE(f[1].pointerUp);  // a tap lifts the frame after its press
  EXPECT_TRUE(f[5].pointerUp && !f[5].pointerHeld);
}

// Under a cover (the loading screen's outro) a finger would press the cover: the tap waits
// until the node is the first thing the UI hits at its centre.
TEST_F(InputPlayerTest, ATapWaitsWhileSomethingCoversTheNode) {
  engine::ui::UiSystem ui(eng.scene);
  ui.setScreenSize(720, 1280);
  button->AddComponent<engine::ui::Image>();
  engine::GameObject* cover = eng.scene.CreateObject("cover", eng.scene.roots()[1].get());  // over the page
  engine::ui::RectTransform::ensure(cover)->stretchToParent();
  cover->AddComponent<engine::ui::Image>();
  ui.updateLayout();
  ui.Rebuild();
  const std::optional<engine::Vector2> centre = InputPlayer::screenCentre(*button);
  ASSERT_TRUE(centre.has_value());
  InputPlayer player(read("1 tap btn_start\n"));
  for (const engine::Input& i : play(player, 1, 3)) EXPECT_FALSE(i.pointerDown);
  cover->SetActive(false);
  ui.Rebuild();
  const std::vector<engine::Input> f = play(player, 4, 4);
  ASSERT_TRUE(f[0].pointerDown);
  EXPECT_NEAR((f[0].pointerPosition - *centre).magnitude(), 0.0f, 0.01f);
}

}  // namespace
