/*
 * Runs clips through an AnimationPlayer in a bare engine, mostly 0.25 s a frame, and checks what
 * they leave on scene objects, materials, effects and sounds. A clip's Events name a handler and
 * an index into one of the clip's sequence lists; when an event fires, it acts at once or adds a
 * track that later frames move. Tests either register a hand-built clip with give or Load one from
 * JSON in a temporary folder, then call Play and count frames, so the expected values depend on
 * the exact frame number. The tests at the end leave the player out and check the effect
 * component's own clock.
 */
#include "ui/AnimationPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "render/effects/effect.h"
#include "tests/ui/ClipTestSupport.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::ui::Image;
using engine::ui::Label;

// A quarter is exact in binary, so sums of steps carry no rounding error and clip times can be
// compared with EXPECT_EQ.
constexpr float kStep = 0.25f;

// Counts the overridable callback handler.
class CountingPlayer : public AnimationPlayer {
 public:
  // Reached by events named "OnOnCallBack"; the event's third field arrives as id, so {0,
  // "OnOnCallBack", 4} records a 4.
  void OnOnCallBack(int id) override { calls.push_back(id); }
  std::vector<int> calls;
};

// An engine on a throw-away resources folder, with a player on "owner". Frames are 0.25 s:
// after Play, frame 1 reads the clock, frame 2 fires the events at 0, frame 3 applies
// the tracks at clip time 0.25, and so on.
class PlayerFixture : public ::testing::Test {
 protected:
  // The engine is built over the folder's path, which relies on dir being initialised first.
  PlayerFixture() : eng({.resourcesRoot = dir.path(), .seed = 1}) {
    owner = eng.scene.CreateObject("owner");
    player = owner->AddComponent<CountingPlayer>();
  }

  // Registers a clip without a file, under both maps the player keeps by key; a second call with
  // the same key replaces the first clip. Events must be complete before the call, because the
  // flags are sized from them. The returned pointer is the very clip the player holds, so a test
  // can read what playing writes into it or hand it to a second player.
  std::shared_ptr<AnimationSoContainer> give(const std::string& key, AnimationSoContainer clip) {
    auto shared = std::make_shared<AnimationSoContainer>(std::move(clip));
    player->clips[key] = shared;
    // One fired flag per event, counted from shared because clip has been moved from by now.
    player->checkers[key].assign(shared->Events.size(), false);
    return shared;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng.runFrame(kStep);
  }
  // A straight line over the first second of the clip: the value at clip time t is from + (to -
  // from) * t, so 1 to 3 gives 1.5 at 0.25. The track doesn't say what it moves; the handler named
  // in the event decides between position, rotation and scale.
  static TransformSequence track(std::string path, float from, float to, bool isLocal = true) {
    TransformSequence t;
    t.objectpath = std::move(path);
    t.time = 0;
    t.duration = 1;
    t.from = from;
    t.to = to;
    t.isLocal = isLocal;
    t.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    return t;
  }
  // Rises above its end value: 1.3 at 0.5, then back to 1 at 1. The middle key has flat tangents,
  // so the curve peaks exactly there.
  static engine::AnimationCurve overshoot() {
    return engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.3f, 0, 0}, {1, 1, 0, 0}});
  }

  // Must stay declared before eng: members are built in this order and destroyed in reverse, so
  // the folder is there for the engine's whole life.
  cliptest::TempFolder dir;
  engine::Engine eng;
  GameObject* owner = nullptr;
  CountingPlayer* player = nullptr;
};

// Checks the fraction of a track that has passed at a clip time, from which a track's value
// follows.
TEST(ClipProgress, IsCappedAtOneWithNoLowerBoundAndNeverDividesByZero) {
  struct Case {
    float start, duration, clipTime, expected;
  };
  // Before its start a track gives a negative fraction: (0 - 1) / 2 is -0.5. With a duration of 0
  // the answer is 0 before the start and 1 from the start on, where a plain division would meet 0
  // / 0 at 0.5. A negative duration counts as already over: 1, not 0.1 / -1.
  const Case cases[] = {
      {0, 1, 0.25f, 0.25f}, {0, 1, 3, 1},    {1, 2, 0, -0.5f}, {0.5f, 0, 0.25f, 0},
      {0.5f, 0, 0.5f, 1},   {0.5f, 0, 9, 1}, {0, -1, 0.1f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + " duration " + std::to_string(c.duration) + " at " +
                 std::to_string(c.clipTime));
    lerpbase l;
    l.time = c.start;
    l.duration = c.duration;
    float p = l.progress(c.clipTime);
    EXPECT_FALSE(std::isnan(p));
    EXPECT_FLOAT_EQ(p, c.expected);
  }
}

TEST_F(PlayerFixture, MovesTurnsAndScalesThroughItsKeys) {
  // The node sits two levels below the owner, so the path "panel/node" has to be followed from the
  // player's own object.
  GameObject* node = eng.scene.CreateObject("node", eng.scene.CreateObject("panel", owner));
  AnimationSoContainer clip;
  clip.duration = 1;
  clip.TransformSequences = {track("panel/node", 0, 100), track("panel/node", 0, 80),
                             track("panel/node", 1, 3)};
  // The third field picks the track: 0 moves, 1 turns, 2 scales, all three on the same node.
  clip.Events = {{0, "OnPositionX", 0}, {0, "OnRotationZ", 1}, {0, "OnScaleY", 2}};
  give("move", clip);
  player->Play("move");

  struct Step {
    int frames;
    float x, angle, scale;
  };
  // Values at clip times 0.25 and 0.5, then the end. In the fifth frame the clock reaches the
  // duration of 1, so the tracks are left at 100, 80 and 3, not at the 75, 60 and 2.5 of clip time
  // 0.75.
  const Step steps[] = {{3, 25, 20, 1.5f}, {1, 50, 40, 2}, {1, 100, 80, 3}};  // the last frame ends the clip
  for (const Step& s : steps) {
    frames(s.frames);
    SCOPED_TRACE("clip time " + std::to_string(player->time));
    EXPECT_NEAR(node->transform()->localPosition.x, s.x, 1e-3f);
    EXPECT_NEAR(node->transform()->localEulerAngles().z, s.angle, 1e-3f);
    EXPECT_NEAR(node->transform()->localScale.y, s.scale, 1e-4f);
    EXPECT_EQ(node->transform()->localScale.x, 1) << "only its own axis";
  }
  EXPECT_TRUE(player->currentclip.empty());
}

// The parent is turned by 30 degrees and the track has reached 50. As a world angle this leaves 50
// - 30 = 20 locally; as a local angle it gives 50 + 30 = 80 in the world.
TEST_F(PlayerFixture, TurnsTheWorldOrTheLocalRotationUnderATurnedParent) {
  struct Case {
    bool isLocal;
    float world, local;
  };
  for (const Case& c : {Case{false, 50, 20}, Case{true, 80, 50}}) {
    SCOPED_TRACE(c.isLocal ? "local" : "world");
    // Both parents stay under the owner, so they need different names for the path to find the
    // right child.
    GameObject* parent = eng.scene.CreateObject(c.isLocal ? "pl" : "pw", owner);
    parent->transform()->setLocalEulerAngles({0, 0, 30});
    GameObject* child = eng.scene.CreateObject("child", parent);
    AnimationSoContainer clip;
    clip.duration = 2;
    clip.TransformSequences = {track(parent->name() + "/child", 0, 100, c.isLocal)};
    clip.Events = {{0, "OnRotationZ", 0}};
    give("turn", clip);
    // In the second round the first clip is still running, 0.75 s into its 2; Play starts the
    // frame count afresh.
    player->Play("turn");
    frames(4);  // applied at clip time 0.5
    EXPECT_NEAR(child->transform()->eulerAngles().z, c.world, 1e-2f);
    EXPECT_NEAR(child->transform()->localEulerAngles().z, c.local, 1e-2f);
  }
}

TEST_F(PlayerFixture, TheFirstFrameOnlyReadsTheClockAndTimeScaleZeroStillPlays) {
  GameObject* node = eng.scene.CreateObject("node", owner);
  // A value the track can't produce, so an untouched node differs from one set to the track's
  // start of 0.
  node->transform()->localPosition = {7, 7, 7};
  AnimationSoContainer clip;
  clip.duration = 1;
  TransformSequence t = track("node", 0, 100);
  t.duration = 0;  // jumps to its end at its start
  clip.TransformSequences = {t};
  clip.Events = {{0, "OnPositionX", 0}, {0, "OnOnCallBack", 4}};
  give("jump", clip);
  // With scaled time standing still, the player can only advance if its clock ignores timeScale.
  eng.clock.timeScale = 0;
  player->Play("jump");

  frames(1);
  EXPECT_EQ(player->time, 0);
  EXPECT_TRUE(player->calls.empty());
  // The event hasn't fired yet, so it has added no track.
  EXPECT_EQ(player->transformlerps.size(), 0u);
  frames(1);
  EXPECT_EQ(player->calls, std::vector<int>{4}) << "events at 0 fire in the second frame";
  EXPECT_EQ(player->time, kStep);
  EXPECT_EQ(node->transform()->localPosition.x, 7) << "tracks move from the next frame";
  frames(1);
  // A duration of 0 makes the fraction 1 from the start, so the first application lands on 100.
  EXPECT_EQ(node->transform()->localPosition.x, 100);
}

TEST_F(PlayerFixture, EndCallbackRunsOnceAndLoopsReFireWithoutIt) {
  struct Case {
    bool loop;
    int callbacks, passes;
  };
  // Both rounds run 12 frames. The single play passes its events once and calls back once; the
  // loop fits 12 / 3 = 4 passes and doesn't call back.
  for (const Case& c : {Case{false, 1, 1}, Case{true, 0, 4}}) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    AnimationSoContainer clip;
    clip.isLoop = c.loop;
    clip.duration = 0.5f;
    // Two events share the time 0.25 and both come due in the clip's last frame. The unknown
    // handler name adds no call and doesn't stop the clip.
    clip.Events = {{0, "OnOnCallBack", 1}, {0.25f, "OnOnCallBack", 2}, {0.25f, "NoSuchHandler", 3}};
    give("pop", clip);
    // The player is shared by both rounds, so the calls of the first must go.
    player->calls.clear();
    int ended = 0;
    player->Play("pop", 0, [&] { ++ended; });
    frames(2);
    EXPECT_EQ(ended, 0);
    frames(1);  // its advanced clock reaches 0.5
    EXPECT_EQ(ended, c.callbacks);
    frames(9);  // a loop takes three frames: one to read the clock again, two to play
    EXPECT_EQ(ended, c.callbacks);
    std::vector<int> expected;
    for (int i = 0; i < c.passes; ++i) expected.insert(expected.end(), {1, 2});
    EXPECT_EQ(player->calls, expected);
  }
}

TEST_F(PlayerFixture, EventsOutsideTheirListsAreSkippedAndLogged) {
  GameObject* node = eng.scene.CreateObject("node", owner);
  AnimationSoContainer clip;
  clip.duration = 1;
  clip.TransformSequences = {track("node", 0, 100)};
  // Index 3 in a list of one, a negative index, and index 0 in an empty list: three ways to miss,
  // placed before the good event to show that playing goes on.
  clip.Events = {{0, "OnPositionX", 3}, {0, "OnUIColor", -1}, {0, "OnEffect", 0}, {0, "OnPositionX", 0}};
  give("bad", clip);
  engine::LogCapture log;
  player->Play("bad");
  frames(4);
  // Still three after four frames: a skipped event counts as fired and isn't tried again.
  EXPECT_EQ(log.count("outside its"), 3);
  EXPECT_NEAR(node->transform()->localPosition.x, 50, 1e-3f) << "the good event still plays";
}

// Unlike scene-wide paths, a path below the player's object also reaches inactive objects. The
// panel is hidden, its child is switched on while hidden, then the panel is shown again, one event
// a frame.
TEST_F(PlayerFixture, ShowsAndHidesByPathInactiveIncluded) {
  GameObject* panel = eng.scene.CreateObject("panel", owner);
  GameObject* deep = eng.scene.CreateObject("deep", panel);
  AnimationSoContainer clip;
  clip.duration = 1;
  ActiveObjectSequence hide, showDeep, show;
  hide.objectpath = "panel";
  showDeep.objectpath = "panel/deep", showDeep.active = true;
  show.objectpath = "panel", show.active = true;
  clip.ActiveObjectSequences = {hide, showDeep, show};
  // Off at the start, so that the second event has something to change.
  deep->SetActive(false);
  clip.Events = {{0, "OnActiveObject", 0}, {0.25f, "OnActiveObject", 1}, {0.5f, "OnActiveObject", 2}};
  give("blink", clip);
  player->Play("blink");
  frames(2);
  EXPECT_FALSE(panel->activeSelf());
  frames(1);
  EXPECT_TRUE(deep->activeSelf()) << "found below a hidden parent";
  // Its own flag is on, but the panel above it is still off.
  EXPECT_FALSE(deep->activeInHierarchy());
  frames(1);
  EXPECT_TRUE(deep->activeInHierarchy());
}

TEST_F(PlayerFixture, SceneWidePathsSeeOnlyActiveObjects) {
  GameObject* hud = eng.scene.CreateObject("hud");
  GameObject* bar = eng.scene.CreateObject("bar", hud);
  GameObject* hidden = eng.scene.CreateObject("hidden");
  // Active itself but below an inactive root, which is enough for the scene-wide path to miss it.
  GameObject* under = eng.scene.CreateObject("bar", hidden);
  hidden->SetActive(false);
  AnimationSoContainer clip;
  clip.duration = 1;
  TransformSequence a = track("hud/bar", 0, 100), b = track("hidden/bar", 0, 100);
  // Makes the path start at the scene's roots instead of the player's object; neither target is
  // below the owner.
  a.isHierarchy = b.isHierarchy = true;
  clip.TransformSequences = {a, b};
  clip.Events = {{0, "OnPositionX", 0}, {0, "OnPositionX", 1}};
  give("wide", clip);
  player->Play("wide");
  frames(3);
  EXPECT_NEAR(bar->transform()->localPosition.x, 25, 1e-3f);
  EXPECT_EQ(under->transform()->localPosition.x, 0);
  EXPECT_EQ(player->transformlerps.size(), 1u) << "no track for a target not found";
}

TEST_F(PlayerFixture, OnlyAlphaNeverTouchesRedGreenOrBlue) {
  Image* image = owner->AddComponent<Image>();
  image->setColor({0.2f, 0.4f, 0.6f, 1});
  GameObject* child = eng.scene.CreateObject("child", owner);
  Image* childImage = child->AddComponent<Image>();
  childImage->setColor({0.9f, 0.1f, 0.3f, 1});
  Label* grandText = eng.scene.CreateObject("text", child)->AddComponent<Label>();
  grandText->setColor({0.5f, 0.5f, 0.1f, 1});
  AnimationSoContainer clip;
  clip.duration = 1;
  UIColorSequence fade;
  // White at both ends, so a write to red, green or blue would show against the three tinted
  // graphics.
  fade.from = {1, 1, 1, 0};
  fade.to = {1, 1, 1, 1};
  fade.duration = 1;
  // Carries the fade down to the child and the text below that, not just the owner's own image.
  fade.isInflueChild = true;
  fade.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  clip.UIColorSequences = {fade};
  clip.Events = {{0, "OnUIColor", 0}};
  give("fade", clip);
  player->Play("fade");
  struct Check {
    engine::ui::Graphic* g;
    Color rgb;
  };
  const Check checks[] = {
      {image, {0.2f, 0.4f, 0.6f}}, {childImage, {0.9f, 0.1f, 0.3f}}, {grandText, {0.5f, 0.5f, 0.1f}}};
  for (int frame = 3; frame <= 5; ++frame) {
    frames(frame == 3 ? 3 : 1);  // frame 5 ends the clip with a last application
    // Frames 3 and 4 give 0.25 and 0.5; frame 5 ends the clip and leaves the final 1, not 0.75.
    float alpha = frame == 5 ? 1.0f : (frame - 2) * kStep;
    for (const Check& c : checks) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      EXPECT_FLOAT_EQ(c.g->color().r, c.rgb.r);
      EXPECT_FLOAT_EQ(c.g->color().g, c.rgb.g);
      EXPECT_FLOAT_EQ(c.g->color().b, c.rgb.b);
      EXPECT_NEAR(c.g->color().a, alpha, 1e-5f);
    }
  }
}

// The same overshooting curve drives a position and a material float: the position follows it to
// 1.3, the float stops at 1.
TEST_F(PlayerFixture, MaterialFloatsClampWherePositionsOvershoot) {
  GameObject* node = eng.scene.CreateObject("node", owner);
  auto material = std::make_shared<engine::Material>();
  // The material is shared with the test, which reads the result from its own pointer; the player
  // must write into this material and not into a copy.
  node->AddComponent<engine::MeshRenderer>()->setSharedMaterial(material);
  AnimationSoContainer clip;
  clip.duration = 2;
  TransformSequence move = track("node", 0, 1);
  move.curve = overshoot();
  clip.TransformSequences = {move};
  MaterialControlSequence glow;
  glow.objectpath = {"node"};
  glow.properties = {"_Glow"};
  lerpdata f;
  f.from = 0, f.to = 1, f.curve = overshoot();
  glow.lerps = {f};
  glow.duration = 1;
  clip.MaterialControlSequences = {glow};
  clip.Events = {{0, "OnPositionX", 0}, {0, "OnMaterialControl", 0}};
  give("glow", clip);
  player->Play("glow");
  frames(4);  // clip time 0.5, the curve's peak
  EXPECT_NEAR(node->transform()->localPosition.x, 1.3f, 1e-5f);
  EXPECT_FLOAT_EQ(material->GetFloat("_Glow"), 1.0f);
}

TEST_F(PlayerFixture, AnEmptyTextureNameEndsTheMaterialItem) {
  auto first = std::make_shared<engine::Material>(), second = std::make_shared<engine::Material>();
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  for (auto [name, mat] : {std::pair{"a", first}, {"b", second}}) {
    // Both objects start with the same texture, so a cleared one can be told from one left alone.
    mat->SetTexture("_MainTex", texture);
    eng.scene.CreateObject(name, owner)->AddComponent<engine::MeshRenderer>()->setSharedMaterial(mat);
  }
  AnimationSoContainer clip;
  clip.duration = 1;
  MaterialControlSequence swap;
  swap.objectpath = {"a", "b"};
  swap.properties = {"_MainTex", "_Glow"};
  lerpdata clear, f;
  // The type says texture, but no texture name is given. This clears the property on the first
  // path and then ends the whole item, so neither "b" nor "_Glow" is reached.
  clear.type = lerpdata::lerptype::Texture;
  f.from = 0, f.to = 1, f.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  swap.lerps = {clear, f};
  swap.duration = 1;
  clip.MaterialControlSequences = {swap};
  clip.Events = {{0, "OnMaterialControl", 0}};
  give("swap", clip);
  player->Play("swap");
  // Two frames are enough because the texture changes when the event fires, not on the frame
  // after.
  frames(2);
  EXPECT_FALSE(first->properties.GetTexture("_MainTex"));
  EXPECT_EQ(second->properties.GetTexture("_MainTex"), texture) << "later paths are not processed";
  EXPECT_TRUE(player->transformlerps.empty()) << "nor later lerps";
}

TEST_F(PlayerFixture, AMissingOrBadClipIsNotRegisteredAndTheFirstOfAKeyWins) {
  // The key is the file name without its folder, so these two compete for "pop". The one loaded
  // first wins, which is why the length below is 0.5 and not 9.
  dir.write("ui/Animations/pop.json", R"({"duration": 0.5})");
  dir.write("other/pop.json", R"({"duration": 9})");
  // One file is cut off in the middle of its JSON, the next parses but has text where a number
  // belongs; neither may leave an entry in clips.
  dir.write("ui/Animations/broken.json", R"({"duration": 0.5, "Events": [)");
  dir.write("ui/Animations/wrong.json", R"({"duration": "long"})");
  // The files were written after the engine was built, so anything the resources remember about
  // the folder is dropped before loading.
  eng.resources.clearCache();
  engine::LogCapture log;
  for (const char* path : {"ui/Animations/pop", "other/pop", "ui/Animations/pop", "ui/Animations/nothing",
                           "ui/Animations/broken", "ui/Animations/wrong"})
    player->Load(path);
  EXPECT_EQ(player->clips.size(), 1u);
  EXPECT_FLOAT_EQ(player->getcliplength("pop"), 0.5f);
  EXPECT_EQ(player->getcliplength("nothing"), 0);
  EXPECT_EQ(log.count("broken"), 2) << "our line with the parser's message, and the resources' own";
  EXPECT_TRUE(log.contains("duration must be a number"));
  // Playing a key that isn't registered does nothing and leaves no current clip.
  player->Play("broken");
  frames(3);
  EXPECT_TRUE(player->currentclip.empty());
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(PlayerFixture, BadEffectTimesCountAsZeroAndAreLoggedOnce) {
  dir.write(
      "ui/Animations/fx.json",
      R"({"duration": 1, "EffectSequences": [{"destroytime": "NaN", "fadetime": -2, "byetime": 0.5}]})");
  eng.resources.clearCache();
  engine::LogCapture log;
  player->Load("ui/Animations/fx");
  // A second player loads the same path to show that the bad times aren't reported again: the
  // count of 2 below is one line for each bad field.
  auto other = eng.scene.CreateObject("other")->AddComponent<AnimationPlayer>();
  other->Load("ui/Animations/fx");
  // Must stop the test here: the [] below would insert an empty pointer for a missing key and then
  // follow it.
  ASSERT_TRUE(player->clips.count("fx"));
  const EffectSequence& e = player->clips["fx"]->EffectSequences[0];
  EXPECT_EQ(e.destroytime, 0);
  EXPECT_EQ(e.fadetime, 0);
  EXPECT_EQ(e.byetime, 0.5f);
  EXPECT_EQ(log.count("counted as 0"), 2);
}

TEST_F(PlayerFixture, EffectsSpawnScaledAndAreDestroyedOnTime) {
  // The layout names its components by type, so the particle types must be in the registry before
  // the effect is spawned.
  engine::registerParticleComponents(eng.scene.registry());
  auto layout = std::make_shared<engine::Template>(
      engine::Json::parse(R"({"name": "spark", "components": [{"type": "ParticleSystem", "startSize": 2}],
                              "children": [{"name": "inner", "components": [{"type": "ParticleSystem"}]}]})"),
      &eng.resources);
  GameObject* slot = eng.scene.CreateObject("slot", owner);
  AnimationSoContainer clip;
  // The clip ends in frame 3, yet the copy is destroyed only in frame 4: its 0.3 s run on without
  // the clip.
  clip.duration = 0.5f;
  EffectSequence e;
  e.effectreference = layout;
  e.parentname = "slot";
  e.localposition = {1, 2, 0};
  e.localrotation = {0, 0, 45};
  e.scale = 3;
  e.destroytime = 0.3f;
  EffectSequence nan = e;
  nan.destroytime = std::nanf("");  // read as 0 by the player too
  // Has no effectreference, so its event spawns nothing and the next one still runs.
  EffectSequence none;
  clip.EffectSequences = {e, none, nan};
  clip.Events = {{0, "OnEffect", 0}, {0, "OnEffect", 1}, {0, "OnEffect", 2}};
  give("fx", clip);
  player->Play("fx");
  frames(1);
  ASSERT_EQ(slot->childCount(), 0);
  frames(1);  // fires: the copy with the NaN time is gone at once, the other waits 0.3 s
  ASSERT_EQ(slot->childCount(), 1);
  GameObject* spawned = slot->child(0);
  EXPECT_EQ(spawned->transform()->localPosition, Vector3(1, 2, 0));
  EXPECT_NEAR(spawned->transform()->localEulerAngles().z, 45, 1e-3f);
  ASSERT_TRUE(spawned->GetComponent<effect>());
  // The effect's scale is put on the particle system at the top and on the one below it. Both read
  // 3; the start size of 2 isn't multiplied in.
  EXPECT_FLOAT_EQ(spawned->GetComponent<engine::ParticleSystem>()->startSizeMultiplier, 3);
  EXPECT_FLOAT_EQ(spawned->child(0)->GetComponent<engine::ParticleSystem>()->startSizeMultiplier, 3);
  // Held through a handle because the object is about to be destroyed and the plain pointer would
  // dangle. Spawned in frame 2, it is 0.25 s old in frame 3 and 0.5 s old, past 0.3, in frame 4.
  engine::Handle<GameObject> handle(spawned);
  frames(1);
  EXPECT_FALSE(handle.gone());
  frames(1);
  EXPECT_TRUE(handle.gone());
}

// The object carrying the sound is remembered in the clip's sequence item, not in the player, so
// players sharing the clip share that object too.
TEST_F(PlayerFixture, ASharedClipPlaysItsSoundOnEverySecondPlay) {
  std::filesystem::create_directories(dir.path() / "Sounds");
  // The source path is relative, so the test must run from the folder that contains resources.
  std::filesystem::copy_file("resources/Sounds/test/tone_wav.wav", dir.path() / "Sounds/tone.wav");
  eng.resources.clearCache();
  engine::AudioSystem audio(eng, {.headless = true});
  AnimationSoContainer clip;
  clip.duration = 0.5f;
  SoundEffectSequence s;
  s.clipname = "Sounds/tone";
  s.duration = 30;  // outlives the clip: its holder stays
  clip.SoundEffectSequences = {s};
  clip.Events = {{0, "OnSoundEffect", 0}};
  auto shared = give("ding", clip);
  AnimationPlayer* second = eng.scene.CreateObject("second")->AddComponent<AnimationPlayer>();
  second->clips["ding"] = shared;
  // The fired flags belong to the player and aren't shared with the clip, so the second player
  // needs its own.
  second->checkers["ding"].assign(1, false);

  player->Play("ding");
  frames(3);
  GameObject* holder = shared->SoundEffectSequences[0].holder.get();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->name(), "tone_Sound");
  auto* source = holder->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source->clip);
  // Silenced by hand, so that a playing source further down can only come from the second player.
  source->Stop();
  EXPECT_TRUE(player->currentclip.empty());

  second->Play("ding");
  frames(3);
  EXPECT_TRUE(source->isPlaying()) << "the earlier holder's source plays again";
  EXPECT_EQ(shared->SoundEffectSequences[0].holder.get(), holder) << "one holder per item";
  int holders = 0;
  // Destroyed roots may still be in the list and must not be counted.
  for (const auto& root : eng.scene.roots()) holders += !root->isDestroyed() && root->name() == "tone_Sound";
  EXPECT_EQ(holders, 1);
}

TEST_F(PlayerFixture, AFinishedSoundTrackStopsAndDropsItsHolder) {
  std::filesystem::create_directories(dir.path() / "Sounds");
  std::filesystem::copy_file("resources/Sounds/test/tone_wav.wav", dir.path() / "Sounds/tone.wav");
  eng.resources.clearCache();
  engine::AudioSystem audio(eng, {.headless = true});
  AnimationSoContainer clip;
  clip.duration = 2;
  SoundEffectSequence s;
  s.clipname = "Sounds/tone";
  // Shorter than the tone, so it is the end of the track that stops the sound and not the tone
  // running out.
  s.duration = 0.1f;
  clip.SoundEffectSequences = {s};
  clip.Events = {{0, "OnSoundEffect", 0}};
  auto shared = give("ding", clip);
  player->Play("ding");
  // Steps of 0.05 s, shorter than the 0.2 s tone: frame 2 fires, frame 3 starts the sound.
  eng.runFrame(0.05f);
  eng.runFrame(0.05f);
  // The holder already exists when the event fires, a frame before the sound starts. The handle
  // lets the test ask about it after it is destroyed.
  engine::Handle<GameObject> holder(shared->SoundEffectSequences[0].holder.get());
  ASSERT_TRUE(holder.get());
  EXPECT_TRUE(player->IsPlaying());
  eng.runFrame(0.05f);
  auto* source = holder->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  eng.runFrame(0.05f);
  EXPECT_TRUE(source->isPlaying()) << "at its end, not yet past it";
  eng.runFrame(0.05f);  // past its end while playing: stopped, removed, holder destroyed
  EXPECT_TRUE(holder.gone());
  EXPECT_TRUE(player->transformlerps.empty());
  // Playing is over once no track is left, although most of the clip's 2 s are still to come.
  EXPECT_FALSE(player->IsPlaying());
}

// Sets up an object with one particle system on itself and one on a child, under a parent it can
// be detached from. No player is involved.
class EffectFixture : public ::testing::Test {
 protected:
  EffectFixture() : eng({.resourcesRoot = "resources", .seed = 1}) {
    parent = eng.scene.CreateObject("parent");
    spawned = eng.scene.CreateObject("spawned", parent);
    systems[0] = spawned->AddComponent<engine::ParticleSystem>();
    systems[1] = eng.scene.CreateObject("inner", spawned)->AddComponent<engine::ParticleSystem>();
  }
  engine::Engine eng;
  GameObject* parent;
  GameObject* spawned;
  engine::ParticleSystem* systems[2];
};

TEST_F(EffectFixture, DetachesInTheFrameItsClockFirstPassesByetime) {
  spawned->transform()->localPosition = {3, 0, 0};
  parent->transform()->localPosition = {10, 0, 0};
  // The arguments are the fade time, then the time after which the object leaves its parent.
  auto* e = spawned->AddComponent<effect>(0.0f, 1.5f);
  const float dt = 1.0f / 60;
  float clock = 0;
  for (int frame = 0; frame < 120; ++frame) {
    eng.runFrame(dt);
    // Adds up the same deltaTime values as floats, as 1/60 isn't exact in binary; a computed frame
    // * dt could cross 1.5 one frame off.
    clock += eng.clock.deltaTime();
    SCOPED_TRACE("frame " + std::to_string(frame) + " clock " + std::to_string(clock));
    // Checks both sides in every frame: still attached up to 1.5, detached from the first frame
    // past it.
    ASSERT_EQ(spawned->parent() == nullptr, clock > 1.5f);
  }
  // 10 from the parent plus 3 of its own: the local position is rewritten when the parent goes.
  EXPECT_NEAR(spawned->transform()->position().x, 13, 1e-4f) << "keeps its world placement";
  EXPECT_TRUE(e->fadeflag);
  EXPECT_TRUE(systems[0]->looping && systems[1]->looping) << "a fade time of 0 stops nothing";
}

TEST_F(EffectFixture, StopsEveryParticleSystemOncePastFadetimeOnScaledTime) {
  // The detach time of 100 is far out of reach, so only the fade is at work here.
  spawned->AddComponent<effect>(0.5f, 100.0f);
  eng.clock.timeScale = 0;
  // 2.5 s of frames, well past the fade time if the clock ignored timeScale.
  eng.runFrames(10, 0.25f);
  EXPECT_TRUE(systems[0]->looping) << "scaled time stands still";
  eng.clock.timeScale = 1;
  eng.runFrames(2, 0.25f);
  EXPECT_TRUE(systems[1]->looping) << "exactly 0.5 is not past it";
  // The third scaled frame brings the clock to 0.75, past 0.5, and looping goes off on the object
  // and on its child.
  eng.runFrames(1, 0.25f);
  for (auto* ps : systems) EXPECT_FALSE(ps->looping);
  EXPECT_EQ(spawned->parent(), parent);
}

}  // namespace
