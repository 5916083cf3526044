/*
 * Drives an Animator through small state graphs and checks which state it is in, what pose it
 * writes and which clip events it calls. Graphs come from JSON text, from structs filled in by
 * hand, or from files loaded by path. A typical test attaches a controller to the component, binds
 * it with Rebind or lets first use do so, changes integer parameters, runs frames of a quarter
 * second and then reads the state name or the transform. The clip event tests add a listener
 * component on the same object, whose method is called by name through the scene's registry.
 */
#include "engine/anim/Animator.h"

#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace engine {
namespace {

// Open (0.5 s, x 0 -> 1) plays through to Idle (looping 1 s, y 0 -> 1); "step" 2 leads to
// End, "step" above 5 from any state to Alarm.
const char* kBox = R"({
  "parameters": {"step": 0},
  "defaultState": "Open",
  "states": [
    {"name": "Idle", "clip": {"loop": true, "curves": [{"path": "", "property": "localPosition.y",
        "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]}}]}},
    {"name": "Open", "clip": {"curves": [{"path": "", "property": "localPosition.x",
        "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 0.5, "value": 1, "inTangent": 2}]}}]}},
    {"name": "End"},
    {"name": "Alarm"}],
  "transitions": [
    {"from": "Open", "to": "Idle", "exitTime": 1.0},
    {"from": "Idle", "to": "End", "conditions": [{"parameter": "step", "mode": "Equals", "value": 2}]},
    {"from": "Any State", "to": "Alarm", "conditions": [{"parameter": "step", "mode": "Greater", "value": 5}]}]})";

// Tests start in Open with the graph bound and no frame run. The engine is declared before box
// because box is created in its scene while the members are initialised.
class AnimatorFixture : public testing::Test {
 protected:
  Engine engine;
  GameObject* box = engine.scene.CreateObject("box");
  Animator* anim = nullptr;

  void SetUp() override {
    std::string error;
    // The null second argument is enough here because the clips in kBox are written inline; a clip
    // given by path fails without it, as RejectsBrokenGraphs checks.
    auto ctrl = AnimatorController::fromJson(Json::parse(kBox), nullptr, &error);
    ASSERT_TRUE(ctrl) << error;
    anim = box->AddComponent<Animator>();
    anim->controller = ctrl;
    anim->Rebind();
  }
  // One quarter is half of Open's clip and a quarter of Idle's, so expected values fall on exact
  // binary fractions.
  void step(int quarters) { engine.runFrames(quarters, 0.25f); }
  Vector3 pos() const { return box->transform()->localPosition; }
};

TEST_F(AnimatorFixture, PlaysThroughToTheLastStateAndReportsEnd) {
  EXPECT_EQ(anim->currentStateName(), "Open");
  // 0.25 s at a slope of 2 per second gives x = 0.5. The second quarter reaches 0.5 s, the clip's
  // full length, which is exit time 1.
  step(1);
  EXPECT_FLOAT_EQ(pos().x, 0.5f);
  step(1);
  EXPECT_EQ(anim->currentStateName(), "Idle") << "exit time 1 reached";
  // Six quarters are 1.5 s in Idle. The looping 1 s clip wraps to 0.5 s, so y is 0.5 where a clip
  // that held its end would give 1. This also needs Idle to begin at time 0, with nothing carried
  // over from Open.
  step(6);
  EXPECT_EQ(anim->currentStateName(), "Idle") << "no condition met yet";
  EXPECT_FLOAT_EQ(pos().y, 0.5f) << "looping clip wrapped at 1.5 s";
  anim->SetInteger("step", 2);
  step(1);
  EXPECT_EQ(anim->currentStateName(), "End");
  EXPECT_TRUE(anim->IsInState("End"));
  // End has no clip and no transition of its own, and step = 2 does not satisfy the Any State
  // condition (above 5), so a further second changes nothing.
  step(4);
  EXPECT_EQ(anim->currentStateName(), "End");
}

// One comparison: the parameter holds value, the transition tests it against threshold, and taken
// tells whether the state changes from A to B.
struct ConditionCase {
  ConditionMode mode;
  int threshold;
  int value;
  bool taken;
};

class Conditions : public testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, SelectTheTransition) {
  const ConditionCase& c = GetParam();
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->parameters = {{"n", 0}};
  ctrl->states = {{.name = "A"}, {.name = "B"}};
  // Transitions built by hand refer to states by their index in the states list, not by name as in
  // JSON: 0 is A, 1 is B. There is no exit time, so the condition alone decides.
  ctrl->transitions = {{.from = 0, .to = 1, .conditions = {{"n", c.mode, c.threshold}}}};
  Engine engine;
  auto* anim = engine.scene.CreateObject("x")->AddComponent<Animator>();
  anim->controller = ctrl;
  // Rebind is not called, so setting the parameter must itself make the new controller's
  // parameters usable. Advance then moves the animator directly, without an engine frame.
  anim->SetInteger("n", c.value);
  EXPECT_EQ(anim->GetInteger("n"), c.value);
  anim->Advance(0.1f);
  EXPECT_EQ(anim->currentStateName(), c.taken ? "B" : "A");
}

// Each mode appears once met and once not met. Greater and Less are tried with 3 against 3 to pin
// down that both are strict.
INSTANTIATE_TEST_SUITE_P(Modes, Conditions,
                         testing::Values(ConditionCase{ConditionMode::Equals, 3, 3, true},
                                         ConditionCase{ConditionMode::Equals, 3, 4, false},
                                         ConditionCase{ConditionMode::NotEqual, 3, 4, true},
                                         ConditionCase{ConditionMode::NotEqual, 3, 3, false},
                                         ConditionCase{ConditionMode::Greater, 3, 4, true},
                                         ConditionCase{ConditionMode::Greater, 3, 3, false},
                                         ConditionCase{ConditionMode::Less, 3, 2, true},
                                         ConditionCase{ConditionMode::Less, 3, 3, false}));

TEST_F(AnimatorFixture, AnyStateTransitionFiresOnceAndDoesNotRestartItself) {
  step(3);
  anim->SetInteger("step", 9);
  step(1);
  EXPECT_EQ(anim->currentStateName(), "Alarm");
  // The parameter is still 9, so the Any State condition holds on this frame too. Entering Alarm
  // again would put its time back to 0, so a time above 0 shows that a state does not re-enter
  // itself this way.
  step(1);
  EXPECT_GT(anim->normalizedTime(), 0.0f) << "not re-entered every frame";
}

TEST_F(AnimatorFixture, PlayByNameJumpsAndPosesAtOnce) {
  // The second argument is a fraction of the clip, not seconds: half of 0.5 s is 0.25 s, where x
  // is 0.5. Taken as seconds it would give x = 1. No frame runs before the check, so Play must
  // write the pose itself.
  anim->Play("Open", 0.5f);
  EXPECT_EQ(anim->currentStateName(), "Open");
  EXPECT_FLOAT_EQ(pos().x, 0.5f);
  LogCapture log;
  // An unknown state leaves the current one playing, and asking for it twice logs one message, so
  // a call repeated each frame does not flood the log.
  anim->Play("Closed");
  anim->Play("Closed");
  EXPECT_EQ(anim->currentStateName(), "Open");
  EXPECT_EQ(log.count("no state \"Closed\""), 1);
  // Setting an undeclared parameter does not create it; reading it back still gives 0.
  anim->SetInteger("nothing", 1);
  EXPECT_EQ(anim->GetInteger("nothing"), 0);
}

TEST_F(AnimatorFixture, ScaledClockFreezesUnlessUnscaled) {
  engine.clock.timeScale = 0.0f;
  step(4);
  EXPECT_EQ(anim->currentStateName(), "Open");
  anim->updateMode = Animator::UpdateMode::UnscaledTime;
  // With timeScale still 0, two quarters of unscaled time take Open to its end. The same scale
  // kept it in place for four frames before.
  step(2);
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorFixture, ReenablingStartsOverWithDefaultParameters) {
  anim->SetInteger("step", 2);
  // Three quarters are enough to leave Open. Switching the object off and on must then restore
  // both the default state and the declared parameter value 0, with no frame in between.
  step(3);
  box->SetActive(false);
  box->SetActive(true);
  EXPECT_EQ(anim->currentStateName(), "Open");
  EXPECT_EQ(anim->GetInteger("step"), 0);
}

TEST(AnimatorControllerJson, RejectsBrokenGraphs) {
  // In order: no states, a state name used twice, an unknown default state, a transition to an
  // unknown state, a condition on an undeclared parameter, an unknown mode, a parameter that is
  // not an integer, and a clip path with a null second argument.
  const char* bad[] = {
      R"({"states": []})",
      R"({"states": [{"name": "A"}, {"name": "A"}]})",
      R"({"states": [{"name": "A"}], "defaultState": "B"})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
          "conditions": [{"parameter": "n", "mode": "Equals", "value": 1}]}]})",
      R"({"parameters": {"n": 0}, "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
          "conditions": [{"parameter": "n", "mode": "Bigger", "value": 1}]}]})",
      R"({"parameters": {"n": 0.5}, "states": [{"name": "A"}]})",
      R"({"states": [{"name": "A", "clip": "anim/x"}]})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(AnimatorController::fromJson(Json::parse(text), nullptr, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(AnimatorControllerFile, LoadsClipsByPath) {
  // The process id keeps test processes that run side by side out of each other's folder.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("engine_animator_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "anim");
  std::ofstream(root / "anim" / "open.json")
      << R"({"curves": [{"path": "", "property": "localScale.x", "curve": {"keys": [{"time": 0, "value": 3}]}}]})";
  std::ofstream(root / "anim" / "box.json") << R"({"states": [{"name": "Open", "clip": "anim/open"}]})";
  {
    // The inner block destroys the engine before its resource folder is removed.
    Engine engine({.resourcesRoot = root});
    auto ctrl = engine.resources.load<AnimatorController>("anim/box");
    ASSERT_TRUE(ctrl);
    GameObject* go = engine.scene.CreateObject("box");
    auto* anim = go->AddComponent<Animator>();
    anim->controller = ctrl;
    // The controller is attached without Rebind, so running a frame has to start it. The clip's
    // single key holds 3, which makes the result independent of the time reached.
    engine.runFrames(1, 0.25f);
    EXPECT_FLOAT_EQ(go->transform()->localScale.x, 3.0f);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Records the clip events it receives.
class Listener : public Component {
 public:
  std::vector<std::string> heard;
  void OnMark(const std::string& argument) { heard.push_back(argument); }
};

struct EventFixture : testing::Test {
  Engine engine;
  GameObject* go = engine.scene.CreateObject("box");
  Listener* listener = go->AddComponent<Listener>();
  Animator* anim = go->AddComponent<Animator>();

  // Gives the animator a one-state graph whose clip is the JSON text with its loop flag
  // overridden. The assertion inside returns from this helper only, not from the calling test.
  void use(const char* clip, bool loop) {
    // Clip events name their function as text, and this entry lets "OnMark" find the member
    // function.
    engine.scene.registry().method<Listener>("OnMark", &Listener::OnMark);
    Json c = Json::parse(clip);
    c["loop"] = loop;
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->states = {{.name = "S", .clip = TransformClip::fromJson(c)}};
    ASSERT_TRUE(ctrl->states[0].clip);
    anim->controller = ctrl;
    anim->Rebind();
  }
};

// The events are deliberately out of time order, and with no curves the length has to be given.
const char* kMarks = R"({"length": 1, "curves": [], "events": [
    {"time": 0.5, "function": "OnMark", "argument": "half"},
    {"time": 0, "function": "OnMark", "argument": "start"},
    {"time": 1, "function": "OnMark", "argument": "end"}]})";

TEST_F(EventFixture, OnceThroughEachEventFiresOnceInTimeOrder) {
  use(kMarks, false);
  // The first frame covers 0 to 0.25 s and must include the event at exactly 0. The next eight run
  // well past 1 s, so "end" must be called at the end and not again while the clip rests there.
  engine.runFrames(1, 0.25f);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"start"}));
  engine.runFrames(8, 0.25f);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"start", "half", "end"}));
}

TEST_F(EventFixture, LoopingClipCallsItsEventsEveryRound) {
  use(R"({"length": 1, "curves": [], "events": [
      {"time": 0, "function": "OnMark", "argument": "start"},
      {"time": 0.5, "function": "OnMark", "argument": "half"}]})",
      true);
  // The calls fall at 0, 0.5, 1 and 1.5 s.
  engine.runFrames(7, 0.25f);  // 1.75 s: two rounds, the third one not yet begun
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"start", "half", "start", "half"}));
}

TEST_F(EventFixture, EventWithoutAHandlerIsLoggedAndPlayGoesOn) {
  use(R"({"length": 1, "curves": [], "events": [{"time": 0.25, "function": "Nobody"}]})", false);
  LogCapture log;
  // Two quarters pass the event at 0.25 s and reach 0.5 of the 1 s clip, so the failed call costs
  // no playing time.
  engine.runFrames(2, 0.25f);
  EXPECT_TRUE(log.has(LogItem::MethodUnknown));
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.5f);
}

TEST(AnimatorTemplate, ReadsItsControllerByPath) {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("engine_animtmpl_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "anim");
  std::ofstream(root / "anim" / "box.json") << kBox;
  {
    Engine engine({.resourcesRoot = root});
    // The template names its component type as text, so Animator has to be registered before
    // Instantiate. The resources pointer is what turns "anim/box" into a controller.
    Animator::Register(engine.scene.registry());
    Template t(
        Json::parse(R"({"name": "Box", "components": [{"type": "Animator", "controller": "anim/box"}]})"),
        &engine.resources);
    GameObject* box = t.Instantiate(engine.scene, nullptr);
    ASSERT_TRUE(box);
    auto* anim = box->GetComponent<Animator>();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->currentStateName(), "Open");
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(EventFixture, FastLoopFarIntoItsTimeStillEndsItsFrame) {
  use(R"({"length": 1, "curves": [], "events": [{"time": 0, "function": "OnMark", "argument": "start"}]})",
      true);
  // So fast that after one frame a round no longer changes the time a float can hold.
  anim->speed = 1e30f;
  // A frame advances about 2.5e29 s, where neighbouring floats are some 1.9e22 apart, so taking
  // off a 1 s round leaves the time unchanged. A loop waiting for it to drop below the length
  // would not end. Two frames of at most 16 rounds give the limit of 32.
  engine.runFrames(2, 0.25f);
  EXPECT_LE(listener->heard.size(), 32u) << "at most 16 rounds a frame";
}

TEST(AnimatorAlone, ParametersOfAControllerWithoutStatesCanBeSetAndRead) {
  Engine engine;
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->parameters = {{"n", 3}};
  auto* anim = engine.scene.CreateObject("box")->AddComponent<Animator>();
  anim->controller = ctrl;
  // The declared default 3 is not visible until the controller is bound. SetInteger binds it, even
  // though there is no state to enter, and the last frame must cope with having nothing to play.
  EXPECT_EQ(anim->GetInteger("n"), 0) << "not bound yet";
  anim->SetInteger("n", 5);
  EXPECT_EQ(anim->GetInteger("n"), 5);
  EXPECT_EQ(anim->currentStateName(), "");
  engine.runFrames(1, 0.25f);
}

}  // namespace
}  // namespace engine
