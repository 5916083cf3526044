/*
 * Runs short tutorial scripts against a headless UI tree and checks what the built-in commands do
 * to widgets, to the recorded host calls and to the script's own state. The TutorialCommands
 * fixture builds the tree and fills a TutorialHost with callbacks that write into its members;
 * make() loads a text and frames() advances it, so a test goes make, frames, check. Many scripts
 * end in an assignment to n, which starts at 4, so a changed n shows that the command let the
 * script move on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "tutorial/ScriptCommands.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// Flattens each request to text, so one vector comparison covers kind, argument, order and count.
struct Requests : ITutorialRequests {
  std::vector<std::string> sent;
  void TutorialNext(int32_t step) override { sent.push_back("next " + std::to_string(step)); }
  void TutorialStageClear() override { sent.push_back("clear"); }
};

// A headless layout: uiroot/panel (image, button "ok"), uiroot/panel/title (label),
// uiroot/hidden (inactive, button).
class TutorialCommands : public ::testing::Test {
 public:
  TutorialCommands() : eng({.resourcesRoot = "resources"}), uis(eng.scene) {
    ui::registerUiComponents(eng.scene.registry());
    uis.setScreenSize(1080, 1920);
    root = eng.scene.CreateObject("uiroot");
    root->AddComponent<ui::Canvas>();
    panel = node("panel", root);
    panel->AddComponent<ui::Image>();
    ok = node("ok", panel)->AddComponent<ui::Button>();
    node("ok", panel)->AddComponent<ui::Image>();  // same name: the first "ok" is found
    title = node("title", panel)->AddComponent<ui::Label>();
    GameObject* hidden = node("hidden", root);
    hidden->AddComponent<ui::Button>();
    hidden->SetActive(false);
    node("plain", root);

    // These callbacks capture this, so a script must not outlive the fixture; the tests keep
    // theirs as locals.
    host.uiroot = [this] { return root; };
    host.localize = [](const std::string& k) { return k == "Hello" ? std::string("Bonjour") : k; };
    host.playSound = [this](const std::string& n) { sounds.push_back(n); };
    host.pointerDown = [this] { return down; };
    host.randomRange = [this](int32_t lo, int32_t hi) { return lo + (rolls++ % (hi - lo)); };
    host.setPlayerStep = [this](int32_t n) { step = n; };
    host.loadPrefab = [this](const std::string& n, const std::string& parent) {
      prefabs.push_back(n + "@" + parent);
    };
    host.requests = &requests;
    files["scriptdata/global"] = "int n = 4\nstring who = \"Ann\"\n";
  }

  GameObject* node(const std::string& name, GameObject* parent) {
    GameObject* go = eng.scene.CreateObject(name, parent);
    ui::RectTransform::ensure(go)->setSizeDelta({100, 100});
    return go;
  }

  // Loads the script but runs no line of it; frames() does that. The text goes under the one key
  // "script/t", replacing the last one, and the player level is fixed at 5, which the dialog rows
  // rely on.
  script make(const std::string& text) {
    files["script/t"] = text;
    script s(tutorialEnv(host, [this](std::string_view p) -> std::optional<std::string> {
      auto it = files.find(std::string(p));
      if (it == files.end()) return std::nullopt;
      return it->second;
    }, [] { return 5; }));
    s.loadscript("t");
    return s;
  }
  void frames(script& s, int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) s.process(dt);
  }

  // Declared before uis because members are built in this order and uis takes eng.scene.
  engine::Engine eng;
  ui::UiSystem uis;
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  ui::Button* ok = nullptr;
  ui::Label* title = nullptr;
  TutorialHost host;
  Requests requests;
  std::map<std::string, std::string> files;
  std::vector<std::string> sounds, prefabs;
  bool down = false;
  int rolls = 0;
  // Starts at a value no script here sets, so a 3 can only come from SetStep(3).
  int32_t step = -9;
};

TEST_F(TutorialCommands, InstantCommandsChangeTheTreeOrLogTheMissingTarget) {
  // A null check or log means the row doesn't test that side; lookup failures are told by their
  // log text alone.
  struct Case {
    const char* line;
    std::function<bool(TutorialCommands&)> check;
    const char* log;
  };
  const Case cases[] = {
      {"SetUIActive(\"panel\", false)", [](TutorialCommands& f) { return !f.panel->activeSelf(); }, nullptr},
      {"SetUIActive(\"hidden\",  TRUE)", [](TutorialCommands& f) { return f.root->Find("hidden")->activeSelf(); }, nullptr},
      {"SetUIActive(\"nope\", true)", nullptr, "Script-Not Found Transform :nope"},
      {"SetUIImageEnable(\"panel\", false)",
       [](TutorialCommands& f) { return !f.panel->GetComponent<ui::Image>()->enabled(); }, nullptr},
      {"SetUIImageEnable(\"nope\", false)", nullptr, "SetUIImageEnable-Not Found Transform :nope"},
      {"SetUIImageEnable(\"plain\", false)", nullptr, "SetUIImageEnable-Not Found Component :plain"},
      {"ButtonInteraction(\"panel/ok\", false)", [](TutorialCommands& f) { return !f.ok->interactable(); }, nullptr},
      {"ButtonInteractionAll(false)",
       [](TutorialCommands& f) {
         // The inactive "hidden" button has to stay interactable: the All form leaves it alone.
         // This depends on the loop switching "hidden" off again after the SetUIActive row turned
         // it on.
         return !f.ok->interactable() && f.root->Find("hidden")->GetComponent<ui::Button>()->interactable();
       },
       nullptr},
      {"Destroy(\"nope\")", nullptr, "Not Found:nope"},
      {"SetText(\"panel/title\", \"Hello\")", [](TutorialCommands& f) { return f.title->text() == "Bonjour"; }, nullptr},
      {"LoadUIPrefab(\"Tutorial/Hand\")",
       [](TutorialCommands& f) { return f.prefabs == std::vector<std::string>{"Tutorial/Hand@"}; }, nullptr},
      {"LoadUIPrefab(\"Tutorial/Hand\", \"panel\")",
       [](TutorialCommands& f) { return f.prefabs == std::vector<std::string>{"Tutorial/Hand@panel"}; }, nullptr},
      {"PlaySound(click)", [](TutorialCommands& f) { return f.sounds == std::vector<std::string>{"click"}; }, nullptr},
      {"PlaySound(\"click\")", [](TutorialCommands& f) { return f.sounds == std::vector<std::string>{"\"click\""}; },
       nullptr},
      {"SetStep(3)",
       [](TutorialCommands& f) { return f.step == 3 && f.requests.sent == std::vector<std::string>{"next 3"}; }, nullptr},
      {"SendTutorialStageClear()", [](TutorialCommands& f) { return f.requests.sent == std::vector<std::string>{"clear"}; },
       nullptr},
      {"MoveTo(\"nope\", 1, 2, 3, 0)", nullptr, "MoveTo Not Found:nope"},
      {"Destroy(\"panel/title\")",
       [](TutorialCommands& f) { return engine::Handle<GameObject>(f.title->gameObject()).gone(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TutorialCommands& f = *this;
    // The rows share one tree, so what they flip or record is put back first; otherwise the
    // stage-clear row would see {"next 3", "clear"}. Destroying the title can't be undone, which
    // is why that row comes last, after SetText has used it.
    f.panel->SetActive(true);
    f.root->Find("hidden")->SetActive(false);
    f.prefabs.clear();
    f.sounds.clear();
    f.requests.sent.clear();
    // Made anew for each row and before the script loads, so a message from an earlier row can't
    // satisfy this one.
    engine::LogCapture cap;
    script s = make(std::string(c.line) + "\nn = 9\n");
    frames(s, 1);
    if (c.check) {
      EXPECT_TRUE(c.check(f));
    }
    if (c.log) {
      EXPECT_TRUE(cap.contains(c.log));
    }
    EXPECT_EQ(asInt(s.getvalue("n"))->value, 9);  // the line was done at once
  }
}

// The missing and the buttonless target are passed over without holding the script, which reaches
// its end within the single frame.
TEST_F(TutorialCommands, SetInvokeButtonRunsThePressHandlers) {
  int presses = 0;
  ok->onClick.AddListener([&] { ++presses; });
  script s = make("SetInvokeButton(\"panel/ok\")\nSetInvokeButton(\"nope\")\nSetInvokeButton(\"plain\")\n");
  frames(s, 1);
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(s.ended());
}

TEST_F(TutorialCommands, RandomYieldsFromMinToBelowMax) {
  script s = make("Random(1, 3)\nx = randomselect\n");
  std::set<int32_t> seen;
  for (int i = 0; i < 4; ++i) {
    // The script ends within its frame, so it is loaded again to roll again. The counter behind
    // randomRange lives in the fixture and carries on, so the four rounds cover both values, and 3
    // must not appear.
    s.loadscript("t");
    frames(s, 1);
    seen.insert(asInt(s.getvalue("randomselect"))->value);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2}));
}

// Time along the path in the looping MoveToX rows works out as (frames - 2) * 0.125 s. Eight
// frames give 0.75 s: 0.5 s out, 0.25 s back, so x is 50. Eleven give 1.125 s, which is 0.125 s
// into the second trip out, so x is 25.
TEST_F(TutorialCommands, MovesTweenLinearlyOnceOrPingPong) {
  struct Case {
    const char* line;
    bool anchored;
    int frames;  // at 0.1 s
    float x, y;
  };
  // panel starts at local and anchored (0, 0); frames of 0.125 s, the tween first ticks on
  // the frame after its line.
  const Case cases[] = {
      {"MoveToX(\"panel\", 100, 0.5, true);", false, 6, 100, 0},  // there
      {"MoveToX(\"panel\", 100, 0.5, true);", false, 8, 50, 0},   // coming back
      {"MoveToX(\"panel\", 100, 0.5, true);", false, 11, 25, 0},  // going out again
      {"MoveToX(\"panel\", 100, 0.5, true)", false, 8, 100, 0},   // no ";": once
      {"MoveToY(\"panel\", 50, 0.5)", false, 3, 0, 12.5f},
      {"MoveTo(\"panel\", 10, 20, 30, 0.25)", false, 4, 10, 20},
      {"MoveToAnchorY(\"panel\", 300, 0.25)", true, 3, 0, 300},
      {"MoveToAnchorX(\"panel\", 300, 0)", true, 1, 300, 0},
      {"MoveToAnchorXY(\"panel\", 10, 20, 0.25, true);", true, 4, 10, 20},
      {"MoveToAnchorXY(\"panel\", 10, 20, 0.25, true);", true, 6, 0, 0},  // back at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " after " + std::to_string(c.frames));
    auto* rt = ui::RectTransform::ensure(panel);
    // All rows move the same panel, so both kinds of position return to zero. A looping tween left
    // over from the previous row is gone already, as it lived in that row's script.
    rt->setAnchoredPosition({0, 0});
    panel->transform()->localPosition = {0, 0, 0};
    script s = make(std::string(c.line) + "\n");
    frames(s, c.frames, 0.125f);
    engine::Vector3 p = c.anchored ? engine::Vector3{rt->anchoredPosition().x, rt->anchoredPosition().y, 0}
                                   : panel->transform()->localPosition;
    EXPECT_NEAR(p.x, c.x, 1e-3);
    EXPECT_NEAR(p.y, c.y, 1e-3);
    // Picks out the row with duration 0: the move is done in the line's own frame and leaves no
    // tween queued.
    if (std::string(c.line).find(", 0)") != std::string::npos) {
      EXPECT_TRUE(s.actions.empty());
    }
  }
}

// Traces n through two waits: 4 while the first holds, 1 after "panel/ok" is pressed, 2 after
// "hidden" is. The second wait begins in the frame that ends the first, so the flag is set again
// by the time it is checked.
TEST_F(TutorialCommands, WaitButtonWaitsForItsOwnPressOnce) {
  ui::Button* other = root->Find("hidden")->GetComponent<ui::Button>();
  script s = make("WaitButton(\"panel/ok\")\nn = 1\nWaitButton(\"hidden\")\nn = 2\n");
  frames(s, 3);
  EXPECT_TRUE(s.selectwaitflag);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 4);
  ok->onClick.Invoke();
  EXPECT_EQ(ok->onClick.listenerCount(), 0);  // the handler removed itself
  frames(s, 1);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 1);
  EXPECT_TRUE(s.selectwaitflag);  // now waiting on the second button
  ok->onClick.Invoke();            // an old button cannot release it
  frames(s, 2);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 1);
  other->onClick.Invoke();
  frames(s, 1);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 2);
}

TEST_F(TutorialCommands, WaitButtonOnAMissingOrButtonlessObjectPasses) {
  for (const char* path : {"nope", "plain"}) {
    SCOPED_TRACE(path);
    engine::LogCapture cap;
    script s = make(std::string("WaitButton(\"") + path + "\")\nn = 1\n");
    frames(s, 2);
    EXPECT_FALSE(s.selectwaitflag);
    EXPECT_EQ(asInt(s.getvalue("n"))->value, 1);
    // This message keeps the quotes around the path, unlike the "Not Found" texts of the instant
    // commands.
    EXPECT_TRUE(cap.contains(std::string("WaitButton:\"") + path + "\""));
  }
}

TEST_F(TutorialCommands, WaitingCommandsCompleteWhenTheirConditionHolds) {
  struct Case {
    const char* line;
    std::function<void(TutorialCommands&)> release;  // run before the frame that completes
  };
  // The row that destroys the panel stays last, since nothing rebuilds it; ok and title must not
  // be used afterwards.
  const Case cases[] = {
      {"WaitInput()", [](TutorialCommands& f) { f.down = true; }},
      {"WaitUIPrefab(\"later\")", [](TutorialCommands& f) { f.node("later", f.root); }},
      {"WaitDestroyUIPrefab(\"panel\")", [](TutorialCommands& f) { f.eng.scene.Destroy(f.panel); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The WaitInput row leaves the pointer down, so it is lifted before each script starts.
    down = false;
    script s = make(std::string(c.line) + "\nn = 1\n");
    frames(s, 3);
    EXPECT_EQ(asInt(s.getvalue("n"))->value, 4);
    c.release(*this);
    frames(s, 1);
    EXPECT_EQ(asInt(s.getvalue("n"))->value, 1);
  }
}

// Four frames of 0.125 s make 0.5 s. The fourth ends the first wait, raises n to 5 and already
// counts 0.125 s for the second, which therefore needs just three more frames. 0.125 is exact in
// binary, so the sums can be compared with ==.
TEST_F(TutorialCommands, WaitDelayAddsFrameDeltasAndResets) {
  script s = make("WaitDelay(0.5)\nn = n + 1\nWaitDelay(0.5)\nn = n + 1\n");
  frames(s, 3, 0.125f);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 4);
  frames(s, 1, 0.125f);  // 0.5 reached
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 5);
  EXPECT_EQ(s.waitdelay, 0.125f);  // the next wait began in the same frame, from 0
  frames(s, 4, 0.125f);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 6);
}

TEST_F(TutorialCommands, LoadScriptStartsTheOtherScriptNextFrameWithFreshVariables) {
  files["script/next"] = "m = 7\n";
  // m has to be declared here, because assigning to an undeclared name does nothing. It is added
  // before make(), whose load reads the globals.
  files["scriptdata/global"] += "int m = 0\n";
  script s = make("n = 1\nloadScript(\"next\")\nn = 2\n");
  frames(s, 1);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 4);  // fresh table
  frames(s, 1);
  EXPECT_EQ(asInt(s.getvalue("m"))->value, 7);
  engine::LogCapture cap;
  script t = make("loadScript(\"gone\")\n");
  frames(t, 2);
  EXPECT_EQ(cap.count("TEXT File Not Found:gone"), 2);  // retried every frame
}

// The text grows by one letter a frame with a blank kept at its end. From the third frame it is
// complete, yet n stays 4 until the pointer goes down; the assignment then runs in that same
// frame.
TEST_F(TutorialCommands, DialogTypesOneCharacterPerFrameThenWaitsForAPress) {
  script s = make("SetDialogText(\"panel/title\", \"Hey\")\nn = 1\n");
  const char* shown[] = {"H ", "He ", "Hey ", "Hey ", "Hey "};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    frames(s, 1);
    EXPECT_EQ(title->text(), shown[i]);
    EXPECT_EQ(asInt(s.getvalue("n"))->value, 4);
  }
  down = true;
  frames(s, 1);
  EXPECT_EQ(asInt(s.getvalue("n"))->value, 1);
}

TEST_F(TutorialCommands, DialogFrameCountsAtSixtyFps) {
  // One character per frame plus one each quarter second; the first dialog of a script
  // waits one more frame before a press counts.
  struct Case { const char* text; int frames; };
  // Plain text takes its length plus one frame: 2 + 1 and 10 + 1, too short for the quarter-second
  // bonus. Colour tags aren't typed letter by letter, or the 14 characters would need far more
  // than 7 frames. The backslash and n count as one line break, so 3 + 1.
  const Case cases[] = {{"ab", 3}, {"abcdefghij", 11}, {"[ff0000]red[-]", 7}, {"a\\nb", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Held down from the start, so the count has no pause for a press in it; holding doesn't cut
    // the typing short either.
    down = true;
    script s = make(std::string("SetDialogText(\"panel/title\", \"") + c.text + "\")\nn = 1\n");
    int n = 0;
    // The limit turns a dialog that hangs into a failed count of 100 instead of an endless loop.
    while (asInt(s.getvalue("n"))->value != 1 && n < 100) {
      frames(s, 1);
      ++n;
    }
    EXPECT_EQ(n, c.frames);
  }
}

TEST_F(TutorialCommands, DialogFillsValuesAndKeepsTheListedTraps) {
  struct Case { const char* args; const char* shown; };
  // Arguments are split at commas, even inside quotes, which is how "Hello, world" loses its
  // comma. The name after a comma keeps its blank, so " level" is looked up, finds nothing and
  // fills in empty text.
  const Case cases[] = {
      {"\"Level %v\",level", "Level 5 "},
      {"\"Level %V\",level", "Level 5 "},  // either case
      {"\"Level %v\", level", "Level  "},  // a blank makes the name undefined
      {"\"%v and %v\",who,n", "Ann and 4 "},
      {"\"Hello, world\"", "Hello world "},  // punctuation lost
      {"\"Hello\"", "Bonjour "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    down = false;
    script s = make(std::string("SetDialogText(\"panel/title\",") + c.args + ")\n");
    // Longer than any row needs to type its text; with the pointer up the dialog then stays on
    // screen.
    frames(s, 40);
    EXPECT_EQ(title->text(), c.shown);
  }
}

}  // namespace

namespace {

// The content has 600 - 200 = 400 units to scroll in y but 200 - 200 = 0 in x, where dividing by
// the spare width would give no finite result. The row sits 50 off in x, so an x that stays put
// shows the axis was skipped.
TEST_F(TutorialCommands, ScrollViewCentresTheChildAndSkipsAnAxisThatCannotScroll) {
  GameObject* list = node("list", root);
  auto* sv = list->AddComponent<ui::ScrollRect>();
  GameObject* viewport = node("viewport", list);
  viewport->AddComponent<ui::Mask>();
  GameObject* items = node("items", viewport);
  ui::RectTransform::ensure(list)->setSizeDelta({200, 200});
  ui::RectTransform::ensure(viewport)->setSizeDelta({200, 200});
  auto* content = ui::RectTransform::ensure(items);
  content->setSizeDelta({200, 600});  // as wide as the view: x cannot scroll
  GameObject* row = node("row", items);
  ui::RectTransform::ensure(row)->setSizeDelta({50, 50});
  ui::RectTransform::ensure(row)->setAnchoredPosition({50, -200});
  sv->content = items;
  sv->viewport = viewport;
  sv->movementType = ui::MovementType::Unrestricted;
  const float x0 = content->anchoredPosition().x;

  script s = make("ScrollViewCenterOnChild(\"list\", \"list/viewport/items/row\")\n"
                  "ScrollViewCenterOnChild(\"nope\", \"list\")\n");
  frames(s, 1);
  EXPECT_TRUE(s.ended());
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, x0);  // finite, unmoved
  // Row and viewport have different parents, so their centres are compared in world space.
  engine::Vector3 rowCentre = row->transform()->TransformPoint({0, 0, 0});
  engine::Vector3 viewCentre = viewport->transform()->TransformPoint({0, 0, 0});
  EXPECT_NEAR(rowCentre.y, viewCentre.y, 1e-3);
}

}  // namespace
