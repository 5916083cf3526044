// The action harness over a real scene: the authored file of the object's action fires each
// effect item once when the played time reaches it, under the child it names, and the harness
// goes idle when the action has played.

#include "render/testplay.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "render/effects/effect.h"

namespace {

// Two effect items (at 0.25 s under "arm", at 0.75 s on the object itself, whose parent name
// no child has; they leave their parents after 1.2 and 0.5 s and go after 1.5 and 0.1 s) and a
// projectile item at 0.5 s; the action's clip lasts a second.
const char* kAction = R"(<EffectSequence AnimationLength="1">
<EffectSequence>
 <EffectSequences><time>0.25</time><effectfilename>Assets/fx/spark.prefab</effectfilename>
  <parentname>arm</parentname><scale>2</scale><destroytime>1.5</destroytime><fadetime>0.5</fadetime><byetime>1.2</byetime>
  <localposition><x>1</x><y>2</y><z>0</z></localposition><localrotation><x>0</x><y>90</y><z>0</z></localrotation>
 </EffectSequences>
 <EffectSequences><time>0.75</time><effectfilename>spark</effectfilename><parentname>nobody</parentname>
  <destroytime>0.1</destroytime><byetime>0.5</byetime></EffectSequences>
</EffectSequence>
<ProjecTileSequence><ProjecTileSequences><time>0.5</time></ProjecTileSequences></ProjecTileSequence>
</EffectSequence>)";

class ActionHarness : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "testplay-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "ED");
    std::filesystem::create_directories(root / "prefab" / "Effect");
    std::filesystem::create_directories(root / "anim");
    std::ofstream(root / "ED" / "dummy_swing.xml") << kAction;
    std::ofstream(root / "prefab" / "Effect" / "spark.json")
        << R"({"name": "spark", "components": [{"type": "ParticleSystem", "startSize": 1}], "children": []})";
    std::ofstream(root / "anim" / "dummy.json")
        << R"({"states": [{"name": "swing", "clip": {"length": 1, "curves": []}}, {"name": "Idle"}]})";
    return root;
  }

  ActionHarness() : root_(makeFolder()), eng_({.resourcesRoot = root_}) {
    engine::Animator::Register(eng_.scene.registry());
    engine::registerParticleComponents(eng_.scene.registry());
    go_ = eng_.scene.CreateObject("dummy");
    eng_.scene.CreateObject("arm", go_);
    animator_ = go_->AddComponent<engine::Animator>();
    animator_->controller = eng_.resources.load<engine::AnimatorController>("anim/dummy");
  }
  ~ActionHarness() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Live sparks: under "arm", and directly under the object.
  std::pair<int, int> Sparks() const {
    auto count = [](engine::GameObject* parent) {
      int n = 0;
      for (int i = 0; i < parent->transform()->childCount(); ++i) {
        engine::GameObject* c = parent->transform()->GetChild(i)->gameObject();
        n += c->name() == "spark" && !c->isDestroyed();
      }
      return n;
    };
    return {count(go_->Find("arm")), count(go_)};
  }

  std::filesystem::path root_;
  engine::Engine eng_;
  engine::GameObject* go_ = nullptr;
  engine::Animator* animator_ = nullptr;
};

TEST_F(ActionHarness, EachEffectFiresOnceWhenThePlayedTimeReachesItThenTheActionGoesIdle) {
  engine::LogCapture log;
  auto* harness = go_->AddComponent<testplay>();
  harness->action = "swing";
  struct Case {
    float until;  // seconds of frames of 0.125
    std::pair<int, int> sparks;
    bool projectileMarked;
    bool idle;
  };
  const Case cases[] = {
      {0.125f, {0, 0}, false, false}, {0.25f, {1, 0}, false, false},  {0.5f, {1, 0}, true, false},
      {0.75f, {1, 1}, true, false},   {1.0f, {1, 0}, true, true},      // the second spark went after 0.1 s
      {2.0f, {0, 0}, true, true},     // the first left the arm after 1.2 s; nothing fires again
  };
  float now = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.until);
    while (now < c.until - 1e-4f) {
      eng_.runFrames(1, 0.125f);
      now += 0.125f;
    }
    EXPECT_EQ(Sparks(), c.sparks);
    ASSERT_TRUE(harness->ec);
    EXPECT_EQ(harness->ec->ProjecTileSequences[0].check, c.projectileMarked);
    EXPECT_EQ(harness->idle, c.idle);
  }
  EXPECT_EQ(log.count("Filename:ED/dummy_swing.xml"), 1);
  EXPECT_EQ(animator_->currentStateName(), "Idle");
}

TEST_F(ActionHarness, AnEffectTakesItsPlaceFadeAndScaleFromItsItem) {
  go_->AddComponent<testplay>()->action = "swing";
  eng_.runFrames(3, 0.125f);

  engine::GameObject* arm = go_->Find("arm");
  ASSERT_EQ(arm->transform()->childCount(), 1);
  engine::GameObject* spark = arm->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(spark->name(), "spark");  // no "(Clone)"
  EXPECT_EQ(spark->transform()->localPosition, engine::Vector3(1, 2, 0));
  EXPECT_NEAR(spark->transform()->localEulerAngles().y, 90.0f, 1e-3f);
  auto* fade = spark->GetComponent<effect>();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->fadetime, 0.5f);
  EXPECT_FLOAT_EQ(fade->byetime, 1.2f);
  ASSERT_NE(spark->GetComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_FLOAT_EQ(spark->GetComponent<engine::ParticleSystem>()->startSizeMultiplier, 2.0f);
}

TEST_F(ActionHarness, AMissingActionFileIsLoggedAndTheActionStillPlays) {
  engine::LogCapture log;
  auto* harness = go_->AddComponent<testplay>();
  harness->action = "kick";
  eng_.runFrames(2, 0.125f);
  EXPECT_EQ(log.count("no action file ED/dummy_kick.xml"), 1);
  EXPECT_FALSE(harness->ec);
  EXPECT_EQ(Sparks(), std::make_pair(0, 0));
  EXPECT_TRUE(harness->idle);  // no such state: nothing plays it, so it has played
}

}  // namespace
