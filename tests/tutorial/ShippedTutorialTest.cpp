// The shipped tutorial scripts run as the game runs them: over the game manager, the shipped
// layouts, texts and sounds, and the program's pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Input.h"
#include "engine/ui/Button.h"
#include "tests/hud/HudFixture.h"
#include "lobby/lobbymode.h"
#include "tutorial/GameTutorial.h"
#include "tutorial/LobbyTutorial.h"
#include "tutorial/StageTutorial.h"

namespace {

struct RecordedRequests : ITutorialRequests {
  std::vector<std::string> sent;
  void TutorialNext(int32_t step) override { sent.push_back("C_TutorialNext " + std::to_string(step)); }
  void TutorialStageClear() override { sent.push_back("C_TutorialStageClear"); }
};

class ShippedTutorial : public hudtest::HudTest {
 protected:
  // Runs the script a frame at a time, the pointer going down every `tapEvery` frames, and
  // keeps each text the dialog label shows (its caret cut off).
  void run(IStageScript& s, int frames, int tapEvery) { run([&] { s.process(); }, frames, tapEvery); }
  void run(script& s, int frames, int tapEvery) { run([&] { s.process(1.0f / 60); }, frames, tapEvery); }
  void run(const std::function<void()>& process, int frames, int tapEvery) {
    for (int f = 1; f <= frames; ++f) {
      input_.pointerDown = f % tapEvery == 0;
      process();
      if (gm_->uiroot->Find("tutorial_dialog/panel/text")) {
        std::string shown = text(gm_->uiroot.get(), "tutorial_dialog/panel/text");
        if (!shown.empty()) shown.pop_back();
        if (shown_.empty() || shown_.back() != shown) shown_.push_back(shown);
      }
      eng_.runFrame(1.0f / 60);
    }
  }

  // The texts shown whole, in order, among everything the label showed.
  std::vector<std::string> dialogs(const std::vector<std::string>& expected) const {
    std::vector<std::string> found;
    size_t at = 0;
    for (const std::string& e : expected)
      for (; at < shown_.size(); ++at)
        if (shown_[at] == e) {
          found.push_back(e);
          break;
        }
    return found;
  }

  engine::ui::Button* pauseButton() const {
    engine::GameObject* b = gm_->uiroot->Find("mainui/Top/PauseButton");
    return b ? b->GetComponent<engine::ui::Button>() : nullptr;
  }

  engine::Input input_;
  RecordedRequests requests_;
  std::vector<std::string> shown_;
};

// The stage's step: four dialogs in order, the pause button held off while they show and
// the hint in between, no lookup failing, and step 2 stored when it is over.
TEST_F(ShippedTutorial, StageStepRunsToItsEndOverTheHud) {
  build();
  engine::AudioSystem audio(eng_, {.headless = true});  // the script's sounds are found
  gm_->playerStep = 1;
  StageParts parts;
  useStageTutorial(parts, *gm_, &input_, &requests_);
  ASSERT_TRUE(parts.makeScript);
  engine::LogCapture log;
  std::unique_ptr<IStageScript> s = parts.makeScript("tutorial-1");
  ASSERT_NE(pauseButton(), nullptr);

  const std::vector<std::string> expected{
      loc("Drag anywhere on the screen to move"), loc("Your gun fires at the closest monster by itself"),
      loc("Collect the gems they drop to level up and pick new skills"), loc("Survive until the boss falls. Good luck!")};
  run(*s, 120, 1000);  // nobody taps: the first dialog stays
  EXPECT_FALSE(pauseButton()->interactable());
  EXPECT_EQ(dialogs(expected), std::vector<std::string>{expected[0]});
  EXPECT_EQ(shown_.back(), expected[0]);

  run(*s, 6000, 20);
  EXPECT_EQ(dialogs(expected), expected);
  EXPECT_EQ(requests_.sent, std::vector<std::string>{"C_TutorialNext 2"});
  EXPECT_EQ(gm_->playerStep, 2);
  EXPECT_TRUE(pauseButton()->interactable());
  EXPECT_EQ(gm_->uiroot->Find("tutorial_dialog"), nullptr);
  EXPECT_EQ(gm_->uiroot->Find("tutorial_hand"), nullptr);
  for (const engine::LogLine& line : log.lines())
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
}

// Back in the lobby: two dialogs with every button off, then the tutorial stage settled and
// the tutorial ended, in that order.
TEST_F(ShippedTutorial, StepAfterTheStageSettlesItAndEnds) {
  build();
  engine::AudioSystem audio(eng_, {.headless = true});
  gm_->playerStep = 2;
  engine::LogCapture log;
  std::unique_ptr<script> s = makeGameScript(*gm_, &input_, &requests_, "tutorial-2");
  ASSERT_FALSE(s->lines.empty());
  run(*s, 60, 1000);
  EXPECT_FALSE(pauseButton()->interactable());  // a button on screen is held off
  EXPECT_TRUE(requests_.sent.empty());

  run(*s, 3000, 20);
  const std::vector<std::string> expected{loc("Well done! You survived your first stage"),
                                          loc("Equip better gear and clear more stages to grow stronger")};
  EXPECT_EQ(dialogs(expected), expected);
  EXPECT_EQ(requests_.sent, (std::vector<std::string>{"C_TutorialStageClear", "C_TutorialNext -1"}));
  EXPECT_EQ(gm_->playerStep, -1);
  EXPECT_TRUE(pauseButton()->interactable());
  EXPECT_TRUE(s->ended());
  for (const engine::LogLine& line : log.lines())
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
}

// The lobby's slots: the step's script started and run once at once, run again each frame,
// and a new player level put in as a new "level" (a name that shared the old one keeps it).
TEST_F(ShippedTutorial, LobbySlotsStartRunAndTakeTheLevel) {
  build();
  engine::AudioSystem audio(eng_, {.headless = true});
  lobbymode lobby(*gm_, nullptr);
  std::shared_ptr<LobbyTutorial> holder = useLobbyTutorial(lobby, *gm_, &input_, &requests_);
  lobby.SetTutorialLevel(4);  // no script yet: nothing
  EXPECT_EQ(holder->tutorialScript, nullptr);

  lobby.startTutorial(2);
  ASSERT_NE(holder->tutorialScript, nullptr);
  script& s = *holder->tutorialScript;
  EXPECT_EQ(s.currentscriptfilename, "tutorial-2");
  EXPECT_GT(s.linecount, 0) << "run once at once";
  ASSERT_NE(gm_->uiroot->Find("tutorial_dialog"), nullptr);
  const int first = s.linecount;
  for (int i = 0; i < 20; ++i) lobby.processTutorial();
  EXPECT_EQ(s.linecount, first) << "the dialog waits for a tap";

  std::shared_ptr<Value> before = s.getvalueShared("level");
  ASSERT_NE(asInt(before.get()), nullptr);
  const int32_t old = asInt(before.get())->value;
  ASSERT_NE(old, 9);
  s.setvalue("kept", before);
  lobby.SetTutorialLevel(9);
  ASSERT_NE(asInt(s.getvalue("level")), nullptr);
  EXPECT_EQ(asInt(s.getvalue("level"))->value, 9);
  EXPECT_EQ(asInt(s.getvalue("kept"))->value, old);
  EXPECT_TRUE(requests_.sent.empty());
}

// A stage whose factory is already filled keeps it.
TEST_F(ShippedTutorial, StageKeepsAFactoryAlreadySet) {
  build();
  StageParts parts;
  bool called = false;
  parts.makeScript = [&](const std::string&) -> std::unique_ptr<IStageScript> {
    called = true;
    return nullptr;
  };
  useStageTutorial(parts, *gm_, &input_, &requests_);
  parts.makeScript("tutorial-1");
  EXPECT_TRUE(called);
}

}  // namespace
