/*
 * Builds small canvases and sends them pointer, text and key input, then checks which node answers
 * and what it reports. Canvas points are measured from the centre and go through Screen before
 * they reach RaycastAll or ui.events(). The press comes first: it picks the widget that later
 * moves, releases or typing act on, so the order of calls inside a test matters. Listeners write
 * into locals captured by reference, which must outlive the last event that can reach them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::ui::test {
namespace {

// Keeps the order of the hits, so one comparison checks both which nodes were hit and which lies
// in front.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.gameObject->name());
  return out;
}

using Raycasts = UiFixture;

// The point {10, 10} lies inside all five rectangles, so only the cleared raycastTarget and the
// inactive state can keep "glow" and "hidden" out of the list.
TEST_F(Raycasts, AllHitsTopmostFirstSkippingNonTargets) {
  ImageNode("background", nullptr, {}, {1080, 1920});
  Image* panel = ImageNode("panel", nullptr, {}, {600, 400});
  ImageNode("icon", panel->gameObject(), {0, 0}, {100, 100});
  Image* glow = ImageNode("glow", panel->gameObject(), {0, 0}, {200, 200});
  glow->raycastTarget = false;
  ImageNode("hidden", panel->gameObject(), {0, 0}, {300, 300})->gameObject()->SetActive(false);
  EXPECT_EQ(Names(ui.RaycastAll(Screen({10, 10}))),
            (std::vector<std::string>{"icon", "panel", "background"}));
  // 250 is within the panel's half-width of 300 but beyond the icon's 50.
  EXPECT_EQ(Names(ui.RaycastAll(Screen({250, 0}))), (std::vector<std::string>{"panel", "background"}));
  // Raw screen coordinates, not passed through Screen: a negative point is off the screen, so even
  // the full-size background is missed.
  EXPECT_TRUE(ui.RaycastAll({-5, -5}).empty());
}

TEST_F(Raycasts, OverridingCanvasSortsAboveLaterSiblingsAndMasksClipHits) {
  Image* popup = ImageNode("popup", nullptr, {}, {400, 400});
  auto* nested = popup->gameObject()->AddComponent<Canvas>();
  nested->overrideSorting = true;
  // 5 beats the order 0 of "cover", so sorting order decides before hierarchy position does.
  nested->setSortingOrder(5);
  ImageNode("cover", nullptr, {}, {400, 400});  // later in the hierarchy, but order 0
  EXPECT_EQ(Names(ui.RaycastAll(Screen({0, 0}))), (std::vector<std::string>{"popup", "cover"}));
  nested->setSortingOrder(-1);  // run-time change
  // The new order has to show in the very next raycast; no layout or frame runs in between.
  EXPECT_EQ(Names(ui.RaycastAll(Screen({0, 0}))), (std::vector<std::string>{"cover", "popup"}));

  GameObject* viewport = Node("viewport", nullptr, {0, -600}, {200, 100});
  viewport->AddComponent<RectMask>();
  // The row spans -300 to 300 but its viewport only -100 to 100, so x = 250 is on the row and yet
  // clipped away. Both sit at y = -600, clear of the two 400-unit squares above.
  ImageNode("row", viewport, {0, 0}, {600, 60});
  EXPECT_EQ(Names(ui.RaycastAll(Screen({0, -600}))), (std::vector<std::string>{"row"}));
  EXPECT_TRUE(ui.RaycastAll(Screen({250, -600})).empty());  // outside the viewport
}

class Clicks : public UiFixture {
 protected:
  // The listener holds a reference to clicks, so the caller's counter must stay alive as long as
  // the button can still be clicked.
  Button* MakeButton(const std::string& name, Vector2 pos, Vector2 size, int& clicks) {
    Image* img = ImageNode(name, nullptr, pos, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  // Press and release share one point with no frame between them; listeners run inside these
  // calls, so counters can be read right after.
  void Tap(Vector2 canvasPoint) {
    ui.events().pointerDown(Screen(canvasPoint));
    ui.events().pointerUp(Screen(canvasPoint));
  }
};

TEST_F(Clicks, ReachTheButtonUnderThePointerNotTheOneBeneath) {
  int beneath = 0, top = 0;
  MakeButton("btn_back", {0, 0}, {400, 400}, beneath);
  Button* yes = MakeButton("btn_yes", {0, 0}, {200, 100}, top);
  Tap({0, 0});
  EXPECT_EQ(top, 1);
  EXPECT_EQ(beneath, 0);
  // Within 200 of the centre both ways, as btn_back needs, but outside the 100 by 50 half-size of
  // btn_yes.
  Tap({150, 150});  // only the lower one is there
  EXPECT_EQ(beneath, 1);
  // A label child does not steal the click from its button.
  GameObject* labelNode = Node("Label", yes->gameObject(), {}, {200, 100});
  // The label is as large as the button, so the tap at the centre falls on both.
  labelNode->AddComponent<Label>()->setText("Yes");
  Tap({0, 0});
  EXPECT_EQ(top, 2);
}

TEST_F(Clicks, NeedPressAndReleaseOnTheSameButtonAndAnInteractableOne) {
  int a = 0, b = 0;
  Button* first = MakeButton("a", {-300, 0}, {200, 200}, a);
  MakeButton("b", {300, 0}, {200, 200}, b);
  ui.events().pointerDown(Screen({-300, 0}));
  ui.events().pointerUp(Screen({300, 0}));  // released elsewhere: no click for anyone
  // The counters only go up, so a zero sum proves that neither button was clicked.
  EXPECT_EQ(a + b, 0);
  first->setInteractable(false);
  Tap({-300, 0});
  EXPECT_EQ(a, 0);
  first->setInteractable(true);
  // This also drops the counter added by MakeButton, which is why a stays 0 while rewired shows
  // that the button works again.
  first->onClick.RemoveAllListeners();
  int rewired = 0;
  first->onClick.AddListener([&] { ++rewired; });
  Tap({-300, 0});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(rewired, 1);
}

TEST_F(Clicks, ListenerMayDestroyItsOwnButton) {
  int clicks = 0;
  Button* b = MakeButton("close", {0, 0}, {200, 200}, clicks);
  // Destroy is called while the button's own onClick is still being dispatched, so the button has
  // to survive until that call returns.
  b->onClick.AddListener([&] { eng.scene.Destroy(b->gameObject()); });
  Tap({0, 0});
  // The destruction is carried out by the end of a frame; without one the raycast below could
  // still find the button.
  eng.runFrames(1, 0.25f);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui.RaycastAll(Screen({0, 0})).empty());
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ToggleGroupKeepsOneOn) {
  GameObject* tabs = Node("tabs", nullptr, {}, {600, 100});
  auto* group = tabs->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  for (int i = 0; i < 3; ++i) {
    // Centres at -200, 0 and 200 with a width of 180 leave gaps of 20, so a press at x = 200 can
    // only hit the third tab.
    Image* img = ImageNode("tab" + std::to_string(i), tabs, {-200.0f + 200 * i, 0}, {180, 100});
    t.push_back(img->gameObject()->AddComponent<Toggle>());
    t.back()->setGroup(group);
  }
  // Turned on in code, so the tap on the third tab has to switch this one off through the group.
  t[0]->setIsOn(true);
  ui.events().pointerDown(Screen({200, 0}));
  ui.events().pointerUp(Screen({200, 0}));
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[2]->isOn());
  ui.events().pointerDown(Screen({200, 0}));  // the one on stays on
  ui.events().pointerUp(Screen({200, 0}));
  EXPECT_TRUE(t[2]->isOn());
}

TEST_F(UiFixture, SliderFollowsThePointerAndClampsItsValue) {
  Image* bar = ImageNode("slider", nullptr, {}, {400, 40});
  auto* s = bar->gameObject()->AddComponent<Slider>();
  s->setRange(0, 10);
  s->wholeNumbers = true;
  GameObject* fill = Node("fill", bar->gameObject());
  s->fillRect = fill;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  ui.events().pointerDown(Screen({-120, 0}));  // a fifth along
  // The bar runs from -200 to 200: (-120 + 200) / 400 = 0.2, and 0.2 of the range 0 to 10 is 2.
  EXPECT_FLOAT_EQ(s->value(), 2);
  // The pointer has left the bar, but the press keeps the slider following it; the share of 1.75
  // is held at 1.
  ui.events().pointerMove(Screen({500, 0}));  // dragged past the end
  ui.events().pointerUp(Screen({500, 0}));
  EXPECT_FLOAT_EQ(s->value(), 10);
  // The right anchor of the fill is the value's share of the range, here 10 of 10.
  EXPECT_EQ(RectTransform::of(fill)->anchorMax().x, 1);
  // Comparisons with NaN are false, so a plain clamp could let it through; the slider must fall
  // back to its minimum.
  s->setValue(std::nanf(""));
  EXPECT_FLOAT_EQ(s->value(), 0);
  // The release at 500 gives 10 again and adds no entry: listeners hear of changes, not of each
  // event.
  EXPECT_EQ(seen, (std::vector<float>{2, 10, 0}));
}

TEST_F(UiFixture, DropdownClampsItsValueAndPicksFromItsList) {
  Image* box = ImageNode("Dropdown", nullptr, {}, {300, 60});
  auto* d = box->gameObject()->AddComponent<Dropdown>();
  auto* caption = Node("Label", box->gameObject())->AddComponent<Label>();
  d->captionText = caption;
  d->SetOptions({"Grade", "Level", "Part"});
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  // Three options allow indices 0 to 2, so 7 becomes 2, and listeners are given the clamped index.
  d->setValue(7);
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(caption->text(), "Part");
  ui.events().pointerDown(Screen({0, 0}));
  ui.events().pointerUp(Screen({0, 0}));
  // An assertion that stops the test, since the next press means nothing without an open list.
  ASSERT_TRUE(d->IsExpanded());
  // The list hangs below the box, one 60-unit row per option: the first row is "Grade".
  ui.events().pointerDown(Screen({0, -60}));
  ui.events().pointerUp(Screen({0, -60}));
  // The box reaches down to -30, so the first row covers -30 to -90 and the press at -60 hit its
  // middle. Picking a row also closes the list.
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST_F(UiFixture, InputFieldTakesTypedTextUpToItsLimit) {
  Image* box = ImageNode("InputField", nullptr, {}, {400, 80});
  auto* in = box->gameObject()->AddComponent<InputField>();
  in->textComponent = Node("Text", box->gameObject())->AddComponent<Label>();
  in->characterLimit = 4;
  std::string ended;
  in->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  ui.events().sendText("ignored");  // nothing selected yet
  ui.events().pointerDown(Screen({0, 0}));
  ui.events().pointerUp(Screen({0, 0}));
  ASSERT_TRUE(in->isFocused());
  ui.events().sendText("가나다라마");  // five code points, limit four
  // Each of these syllables takes three bytes in UTF-8, so a limit counted in bytes would have
  // kept only one.
  EXPECT_EQ(in->text(), "가나다라");
  ui.events().sendBackspace();
  EXPECT_EQ(in->text(), "가나다");
  EXPECT_EQ(in->textComponent->text(), "가나다");
  ui.events().pointerDown({5, 5});  // pressing elsewhere ends editing
  EXPECT_FALSE(in->isFocused());
  EXPECT_EQ(ended, "가나다");
}

// The window's typing reaches the focused field through the frame's input: text, backspace
// and submit in the order they were typed, with the press that focused the field earlier in
// the same frame.
TEST_F(UiFixture, TypingInTheFramesInputReachesTheFocusedField) {
  Image* box = ImageNode("InputField", nullptr, {}, {400, 80});
  auto* in = box->gameObject()->AddComponent<InputField>();
  in->textComponent = Node("Text", box->gameObject())->AddComponent<Label>();
  std::vector<std::string> ended;
  in->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  Input input;
  ui.setInput(&input);
  // beginFrame comes before fill so that a step sees only its own input; runFrame then delivers it
  // to the focused field.
  auto frame = [&](auto&& fill) {
    input.beginFrame();
    fill();
    eng.runFrame(1.0f / 60);
  };
  // The steps share one field and build on each other: text is the whole content expected after
  // the step, not what the step adds. Reordering them changes the expected results.
  struct Step {
    const char* what;
    std::function<void()> fill;
    std::string text;
    bool focused;
  };
  const Step steps[] = {
      {"typing before any field is focused goes nowhere", [&] { input.typeText("lost"); }, "", false},
      {"a press focuses the field and the typing of that frame follows it",
       [&] {
         input.pointerPressed(Screen({0, 0}));
         input.pointerReleased(Screen({0, 0}));
         input.typeText("ab");
       },
       "ab", true},
      {"the frame's keys keep their order",
       [&] {
         // "ab" becomes "abc", two backspaces leave "a", and the new text follows. Handling all
         // text before all keys would give a different result.
         input.typeText("c");
         input.pressBackspace();
         input.pressBackspace();
         input.typeText("한글");
       },
       "a한글", true},
      {"control characters are keys, not text", [&] { input.typeText("\t\r\n"); }, "a한글", true},
      {"backspace takes off a whole character", [&] { input.pressBackspace(); }, "a한", true},
      {"a frame without typing changes nothing", [] {}, "a한", true},
      {"submit ends editing; what is typed after it goes nowhere",
       [&] {
         input.pressSubmit();
         input.typeText("x");
       },
       "a한", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    frame(s.fill);
    EXPECT_EQ(in->text(), s.text);
    EXPECT_EQ(in->textComponent->text(), s.text);
    EXPECT_EQ(in->isFocused(), s.focused);
  }
  // Editing ended once, at the submit; the other steps must not report an end.
  EXPECT_EQ(ended, (std::vector<std::string>{"a한"}));
  // The input is a local of this test while the UI belongs to the fixture and lives longer, so the
  // pointer is taken back first.
  ui.setInput(nullptr);
}

TEST_F(UiFixture, HitsFollowA3dTurnedNodeUnderAPerspectiveCamera) {
  GameObject* camGo = eng.scene.CreateObject("UICamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 60;
  canvas->setWorldCamera(cam);
  Image* card = ImageNode("card", nullptr, {}, {400, 400});
  // Turned by 80 degrees, the half-width of 200 shrinks to about 200 * cos(80) = 35 units across
  // the view, so x = 150 misses.
  card->transform()->localRotation = Quaternion::Euler({0, 80, 0});  // nearly edge-on
  ui.updateLayout();
  EXPECT_EQ(Names(ui.RaycastAll(Screen({0, 0}))), (std::vector<std::string>{"card"}));
  // Inside the flat rectangle, but the turned card no longer covers it.
  EXPECT_TRUE(ui.RaycastAll(Screen({150, 0})).empty());
  // This point lies on the vertical axis the card turns about, so it stays covered.
  auto hits = ui.RaycastAll(Screen({0, 150}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].camera, cam);
  // The hit lies on the card's plane: its local z is zero.
  EXPECT_NEAR(card->transform()->InverseTransformPoint(hits[0].worldPosition).z, 0, 1e-2);
}

// The press keeps its canvas's camera for the drag; the camera may be destroyed meanwhile.
TEST_F(UiFixture, DragOutlivesThePressCamera) {
  GameObject* camGo = eng.scene.CreateObject("UICamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 60;
  canvas->setWorldCamera(cam);
  Image* bar = ImageNode("slider", nullptr, {}, {400, 40});
  auto* s = bar->gameObject()->AddComponent<Slider>();
  ui.updateLayout();
  ui.events().pointerDown(Screen({0, 0}));
  // The centre of the bar is half of the default range of 0 to 1.
  EXPECT_NEAR(s->value(), 0.5f, 1e-3);
  eng.scene.Destroy(camGo);
  eng.runFrames(1, 1.0f / 60);  // the camera is freed at the end of the frame
  ui.events().pointerMove(Screen({300, 0}));
  ui.events().pointerUp(Screen({300, 0}));
  EXPECT_GE(s->value(), 0);  // the drag maps without the camera instead of reading a freed one
  // Only the range is checked; the exact value mapped without a camera is left open.
  EXPECT_LE(s->value(), 1);
}

}  // namespace
}  // namespace engine::ui::test
