// The shot visual pool: a visual given back and taken again is the same object put back exactly
// as a new instance of its template (transforms, active nodes, particles drawn the same from
// then on, last among the roots); a give-back counts once; destroyed objects are dropped; a
// template the pool cannot put back is made and destroyed as before. And the rocket, mortar
// and hammer take their visuals from it and give them back once.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "skills/ShotVisualPool.h"
#include "tests/skills/AreaFixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;

// Calls a function in the frame's updates, as the game's own loop fires its shots.
class DuringUpdate : public engine::Component {
 public:
  std::function<void()> fn;
  void Update() override {
    if (fn) std::exchange(fn, nullptr)();
  }
};

constexpr const char* kGlow = R"({"name": "glow", "components": [
    {"type": "ParticleSystem", "looping": true, "rateOverTime": 40, "startLifetime": 0.3, "startSpeed": 0.5,
     "bursts": [{"time": 0, "count": 6}], "shape": "sphere", "seed": 181},
    {"type": "ParticleSystemRenderer"}],
  "children": [
    {"name": "spark", "transform": {"position": [0, 0.5, 0], "rotation": [0, 30, 0], "scale": [1, 0.2, 1]},
     "components": [{"type": "ParticleSystem", "looping": false, "duration": 0.5, "rateOverTime": 0,
                     "startLifetime": 0.2, "bursts": [{"time": 0, "count": 5}], "shape": "cone", "seed": 9}]},
    {"name": "late", "active": false,
     "components": [{"type": "ParticleSystem", "rateOverTime": 20, "startLifetime": 0.4, "seed": 3}]}]})";

class ShotVisualPoolTest : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "shot-visuals-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx");
    std::ofstream(root / "fx" / "glow.json") << kGlow;
    std::ofstream(root / "fx" / "lit.json") << R"({"name": "lit", "components": [{"type": "DuringUpdate"}]})";
    return root;
  }

  ShotVisualPoolTest() : root_(makeFolder()), eng_({.resourcesRoot = root_}) {
    engine::registerParticleComponents(eng_.scene.registry());
    eng_.scene.registry().add<DuringUpdate>("DuringUpdate");
    pool_ = ShotVisualPool::of(eng_.scene, &eng_.resources);
    loop_ = eng_.scene.CreateObject("loop")->AddComponent<DuringUpdate>();
  }
  ~ShotVisualPoolTest() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  GameObject* fresh() { return eng_.resources.load<engine::Template>("fx/glow")->Instantiate(eng_.scene); }
  void frames(int n) {
    for (int k = 0; k < n; ++k) eng_.runFrame(1.0f / 30);
  }

  // Used hard: moved, turned, scaled, a node switched on and one off, particles out.
  void wear(GameObject* g) {
    g->transform()->localPosition = {4, 1, -2};
    g->transform()->localRotation = engine::Quaternion::Euler(0, 75, 0);
    g->transform()->localScale = {3, 3, 3};
    g->Find("spark")->transform()->localPosition = {1, 1, 1};
    g->Find("spark")->SetActive(false);
    g->Find("late")->SetActive(true);
    frames(7);
  }

  // Every node's local transform and active flag, and every system's particles, alike.
  static void expectAlike(const GameObject& a, const GameObject& b) {
    SCOPED_TRACE(a.name());
    EXPECT_EQ(a.activeSelf(), b.activeSelf());
    EXPECT_EQ(a.transform()->localPosition, b.transform()->localPosition);
    EXPECT_EQ(a.transform()->localRotation, b.transform()->localRotation);
    EXPECT_EQ(a.transform()->localScale, b.transform()->localScale);
    const ParticleSystem* pa = a.GetComponent<ParticleSystem>();
    const ParticleSystem* pb = b.GetComponent<ParticleSystem>();
    ASSERT_EQ(pa == nullptr, pb == nullptr);
    // A node that is off has not started yet in a new instance; it is compared once it is on.
    if (pa && a.activeInHierarchy()) {
      EXPECT_EQ(pa->isEmitting(), pb->isEmitting());
      EXPECT_EQ(pa->time(), pb->time());
      ASSERT_EQ(pa->particleCount(), pb->particleCount());
      for (int i = 0; i < pa->particleCount(); ++i) {
        EXPECT_EQ(pa->particles()[i].position, pb->particles()[i].position) << "particle " << i;
        EXPECT_EQ(pa->particles()[i].remainingLifetime, pb->particles()[i].remainingLifetime)
            << "particle " << i;
      }
    }
    ASSERT_EQ(a.childCount(), b.childCount());
    for (int i = 0; i < a.childCount(); ++i) expectAlike(*a.child(i), *b.child(i));
  }

  std::filesystem::path root_;
  engine::Engine eng_;
  ShotVisualPool* pool_ = nullptr;
  DuringUpdate* loop_ = nullptr;
};

TEST_F(ShotVisualPoolTest, AVisualTakenAgainIsTheSameObjectAsANewOneFromThenOn) {
  // Taken between frames (as the bench and the tests fire), and inside the frame's updates
  // (as the game's loop fires): in the second, a new instance waits for the next frame.
  for (bool inUpdate : {false, true}) {
    SCOPED_TRACE(inUpdate ? "taken during the updates" : "taken between frames");
    GameObject* first = pool_->Take("fx/glow");
    ASSERT_NE(first, nullptr);
    wear(first);
    ASSERT_TRUE(pool_->GiveBack(first));
    EXPECT_FALSE(first->activeSelf());
    GameObject* later = eng_.scene.CreateObject("later");  // made while it was back
    frames(2);

    GameObject* again = nullptr;
    GameObject* made = nullptr;
    auto take = [&] {
      again = pool_->Take("fx/glow");
      made = fresh();
    };
    if (inUpdate) {
      loop_->fn = take;
      frames(1);
    } else {
      take();
    }
    ASSERT_EQ(again, first) << "reused, not made";
    EXPECT_EQ(eng_.scene.roots()[eng_.scene.roots().size() - 2].get(), again)
        << "last among the roots before the new one, where it would have been made";
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE(k);
      expectAlike(*again, *made);
      if (k == 4) {  // the node made off comes on, and starts as a new one's would
        again->Find("late")->SetActive(true);
        made->Find("late")->SetActive(true);
      }
      frames(1);
    }
    pool_->GiveBack(again);
    eng_.scene.Destroy(made);
    eng_.scene.Destroy(later);
    frames(1);
  }
}

TEST_F(ShotVisualPoolTest, AGiveBackCountsOnceAndObjectsDestroyedAreDroppedNotHandedOut) {
  engine::Log::setEnabled(false);
  GameObject* a = pool_->Take("fx/glow");
  GameObject* b = pool_->Take("fx/glow");
  ASSERT_NE(a, b);
  EXPECT_EQ(pool_->outCount("fx/glow"), 2u);
  EXPECT_TRUE(pool_->GiveBack(a));
  EXPECT_FALSE(pool_->GiveBack(a)) << "already back";
  EXPECT_FALSE(pool_->GiveBack(nullptr));
  GameObject* stranger = eng_.scene.CreateObject("stranger");
  EXPECT_FALSE(pool_->GiveBack(stranger)) << "never out from this pool";
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(pool_->idleCount("fx/glow"), 1u);
  EXPECT_EQ(pool_->outCount("fx/glow"), 1u);

  // One destroyed while idle, one while out: neither is handed out again.
  engine::Handle<GameObject> idleGone(a), outGone(b);
  eng_.scene.Destroy(a);
  eng_.scene.Destroy(b);
  frames(1);
  EXPECT_EQ(pool_->idleCount("fx/glow"), 0u);
  EXPECT_EQ(pool_->outCount("fx/glow"), 0u);
  GameObject* c = pool_->Take("fx/glow");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(idleGone.gone());
  EXPECT_TRUE(outGone.gone());
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(pool_->Take("fx/none"), nullptr) << "no such template";
  engine::Log::setEnabled(true);
}

TEST_F(ShotVisualPoolTest, ATemplateWithPartsThePoolCannotPutBackIsMadeEachTimeAndDestroyedOnGiveBack) {
  GameObject* first = pool_->Take("fx/lit");
  ASSERT_NE(first, nullptr);
  engine::Handle<GameObject> h(first);
  EXPECT_TRUE(pool_->GiveBack(first));
  EXPECT_TRUE(h.gone());
  EXPECT_EQ(pool_->idleCount("fx/lit"), 0u);
  GameObject* second = pool_->Take("fx/lit");
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(pool_->outCount("fx/lit"), 1u);
}

// The shots of their own visuals: each visual goes back once at release, a shot released
// twice gives nothing back again, and the next shot of the class reuses it, set up anew.
class ShotVisualsOfShots : public skilltest::AreaTest {};

TEST_F(ShotVisualsOfShots, EachShotGivesItsVisualBackOnceAndTheNextOneReusesIt) {
  const struct {
    const char* className;
    const char* path;
  } cases[] = {{"mortar", "fx/Motar_cannonball"},
               {"rockethammerground", "fx/rocketHammer_ground"},
               {"wrench", "fx/wrench"},
               {"venombottle", "fx/VenomousDiseases_bottle"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    projectile& first = fire(c.className, {1, 2.0f, 0}, {1, 0, 0});
    GameObject* visual = first.prefab.get();
    ASSERT_NE(visual, nullptr);
    ShotVisualPool* visuals = ShotVisualPool::of(eng_.scene, &eng_.resources);
    EXPECT_EQ(visuals->outCount(c.path), 1u);
    first.release();
    EXPECT_EQ(first.prefab.get(), nullptr) << "forgotten once given back";
    EXPECT_FALSE(visual->activeSelf());
    EXPECT_EQ(visuals->idleCount(c.path), 1u);

    projectile& second = fire(c.className, {-1, 2.0f, 0}, {0, 0, 1});
    EXPECT_EQ(second.prefab.get(), visual) << "reused";
    EXPECT_TRUE(visual->activeSelf());
    EXPECT_FLOAT_EQ(visual->transform()->localScale.x, 2.0f) << "scaled to the range anew";
    first.release();  // again: nothing of the second's is taken
    EXPECT_TRUE(visual->activeSelf());
    EXPECT_EQ(visuals->outCount(c.path), 1u);
    second.release();
    EXPECT_EQ(visuals->idleCount(c.path), 1u);
    frames(1);
  }
}

}  // namespace
