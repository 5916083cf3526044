/*
 * Checks lightning shots: a spark whose tip travels to its target, a chain that goes from foe to
 * foe, a ball that flies straight, and what becomes of a chain's visuals after release. The first
 * fixture drives projectiles alone, partly in frames of 0.01 s so that the order of strikes can be
 * seen. The second builds a whole engine with an effect pool, because fading and giving back
 * happen over the scene's own frames. In both, a shot is attached to the stage, inserted and then
 * initialised, in that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "skills/EffectPool.h"
#include "skills/teslaball.h"
#include "skills/teslaspark.h"
#include "skills/zeusspark.h"
#include "stage/ItemOptionIds.h"
#include "tests/skills/ShotFixture.h"
#include "tests/support/SourceRoot.h"

namespace {

using engine::Vector3;
using skilltest::TestHero;
using stagetest::TestActor;

// The wide view corners keep shots from ending at the edge of the view before they have done what
// a test watches. The hero is owned by the unit list and held here by reference.
class LightningTest : public skilltest::ShotTest {
 protected:
  LightningTest() : hero(addHero({0, 0, 0})) {
    units.removeActor(monster);  // the chain would jump to it
    units.viewCorners = {Vector3(-50, 0, 50), Vector3(50, 0, 50), Vector3(50, 0, -50), Vector3(-50, 0, -50)};
  }
  template <class Spark>
  Spark& spark(const char* name, Actor* target) {
    std::unique_ptr<projectile> made = factory.make(name);
    made->attach(stage);
    projectile& p = stage.insertProjectile(std::move(made));
    p.init(0, &hero, target, {0, 0.5f, 0}, {0, 0, 1}, kSkill, 1);
    // Casting to a reference throws if the factory made another class for this name, so a wrong
    // mapping fails the test at once.
    return dynamic_cast<Spark&>(p);
  }
  size_t count(const char* cls) const {
    size_t n = 0;
    for (size_t k = 0; k < units.projectiles().size(); ++k) {
      const projectile& p = units.projectiles()[k];
      // Looks for the class name inside the type's implementation-defined name, so a caller needs
      // a string and no type. It would also count a class whose name merely contains the text.
      if (!p.beRelease && std::string_view(typeid(p).name()).find(cls) != std::string_view::npos) ++n;
    }
    return n;
  }

  TestHero& hero;
};

TEST_F(LightningTest, ATeslaSparkStrikesOnceWhenItsTipArrivesAndEndsAtItsLife) {
  TestActor& foe = addFoe({0, 0, 4});
  foe.pelvispos = 0.5f;
  teslaspark& s = spark<teslaspark>("teslaspark", &foe);
  // 0.01 s frames: the tip arrives at 0.035 s, the fourth frame.
  const struct {
    int frame;
    int hits;
    float tipZ;
  } steps[] = {{1, 0, 0.0f}, {2, 0, 4.0f * 0.01f / 0.035f}, {4, 1, 4.0f * 0.03f / 0.035f}, {10, 1, 4.0f}};
  int done = 0;
  for (const auto& c : steps) {
    SCOPED_TRACE(c.frame);
    // The table's frame numbers are totals, so just the difference from the last row is run: 1, 1,
    // 2 and then 6 frames.
    frames(c.frame - done, 0.01f);
    done = c.frame;
    EXPECT_EQ(foe.hits, c.hits);
    // The tip follows the clock as it stood before the frame's step. In frame 4 it is drawn at 4 *
    // 0.03 / 0.035, about 3.43, although the clock reaches 0.04 in that frame and the strike
    // lands.
    EXPECT_NEAR(s.position.z, c.tipZ, 1e-4f);
  }
  EXPECT_NEAR(s.position.y, 0.5f, 1e-5f) << "the pelvis point";
  ASSERT_EQ(stage.sounds.size(), 1u);
  EXPECT_EQ(stage.sounds[0].name, "electricalsound");
  UnitHandle<projectile> h = s.handle();
  // Forty frames in all, 0.40 s, which is past the spark's life.
  frames(30, 0.01f);
  EXPECT_TRUE(ended(h)) << "0.35 s";
  EXPECT_EQ(foe.hits, 1);
}

TEST_F(LightningTest, ATeslaSparkWithoutATargetEndsInItsFirstFrame) {
  UnitHandle<projectile> h = spark<teslaspark>("teslaspark", nullptr).handle();
  frames(1);
  EXPECT_TRUE(ended(h));
}

// Foe 0 stands at x 0, foe 1 at -30 and foe 2 at 20. From foe 0 the distances are 30 and 20, so
// foe 2 comes next, and foe 1 follows although it is then 50 away.
TEST_F(LightningTest, AZeusChainStrikesTheNearestRemainingFoeFromEachStruckOne) {
  struct Case {
    const char* name;
    std::vector<Vector3> foes;
    std::vector<int> order;  // foe index per link
    // In each case this is the index of the last link, so the balls come when no foe remains to
    // jump to.
    int ballsFromLink;       // with option 10: the link whose strike throws the balls
  };
  const Case cases[] = {
      {"one foe", {{0, 0, 3}}, {0}, 0},
      {"two foes", {{0, 0, 3}, {40, 0, 40}}, {0, 1}, 1},
      // The owner's nearest is 0; from 0 the nearest remaining is 2 (however far), then 1.
      {"three foes", {{0, 0, 3}, {-30, 0, 3}, {20, 0, 3}}, {0, 2, 1}, 2},
  };
  stage.options[ItemOption::LightningBalls] = {1, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TestActor*> foes;
    for (Vector3 at : c.foes) foes.push_back(&addFoe(at));
    std::vector<int> struck;
    int ballsAt = -1;
    spark<zeusspark>("zeusspark", foes[0]);
    for (int f = 0; f < 60; ++f) {
      // One short frame at a time, so that two strikes do not fall into the same pass and lose
      // their order.
      frames(1, 0.01f);
      for (size_t k = 0; k < foes.size(); ++k)
        if (foes[k]->hp < 1000.0f && std::find(struck.begin(), struck.end(), static_cast<int>(k)) == struck.end())
          struck.push_back(static_cast<int>(k));
      // Links count from 0, so the number of foes struck so far, less one, is the link that threw
      // the balls.
      if (ballsAt < 0 && count("teslaball") + count("zeusball") > 0) ballsAt = static_cast<int>(struck.size()) - 1;
    }
    EXPECT_EQ(struck, c.order);
    // The balls thrown at a struck foe find it in its hit reaction: it takes the strike only.
    for (TestActor* f : foes) EXPECT_FLOAT_EQ(f->hp, 1000.0f - 10.0f) << "each struck once";
    EXPECT_EQ(ballsAt, c.ballsFromLink);
    stage.releaseAllPrjectile(nullptr);
    for (TestActor* f : foes) units.removeActor(*f);
  }
}

// Piercing needs both the weapon flag and the option; either one alone leaves the ball ending at
// the first foe.
TEST_F(LightningTest, ABallEndsAtItsFirstHitUnlessAWeaponSkillBallPierces) {
  struct Case {
    const char* name;
    bool weapon;
    std::map<int32_t, OptionValues> options;
    int hits;  // of the two foes in its way
  };
  const Case cases[] = {
      {"plain", false, {{ItemOption::Pierce, {1, 0, 0}}}, 1},
      {"weapon skill", true, {}, 1},
      {"weapon skill with 13", true, {{ItemOption::Pierce, {1, 0, 0}}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options = c.options;
    TestActor& a = addFoe({0, 0, 2}, 0.1f);
    TestActor& b = addFoe({0, 0, 5}, 0.1f);
    auto made = std::make_unique<teslaball>();
    made->attach(stage);
    projectile& ball = stage.insertProjectile(std::move(made));
    ball.init(0, &hero, nullptr, {0, 0, 0}, {0, 0, 1}, kSkill, 1);
    ball.setWeponSkill(c.weapon);
    EXPECT_FLOAT_EQ(ball.speed, 4.0f);
    EXPECT_FLOAT_EQ(ball.range, 1.0f);
    // Long enough to pass both foes: a default frame is 0.05 s, so at speed 4 the ball covers up
    // to 8 units in 40 frames.
    frames(40);
    EXPECT_EQ(a.hits + b.hits, c.hits);
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(a);
    units.removeActor(b);
  }
  units.viewCorners = {Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, -1), Vector3(-1, 0, -1)};
  auto made = std::make_unique<teslaball>();
  made->attach(stage);
  projectile& ball = stage.insertProjectile(std::move(made));
  ball.init(0, &hero, nullptr, {0, 0, 0.9f}, {0, 0, 1}, kSkill, 1);
  UnitHandle<projectile> h = ball.handle();
  // One frame moves the ball by 4 * 0.05 = 0.2, from 0.9 to 1.1, just over the new edge at 1.
  frames(1);
  EXPECT_TRUE(ended(h)) << "out of the view at z 1.1, long before its lifetime";
}

class ZeusRelease : public ::testing::Test {
 protected:
  ZeusRelease() {
    // Registered before a shot asks for a visual, since the visuals' templates use particle
    // components.
    engine::registerParticleComponents(eng.scene.registry());
    pool = eng.scene.CreateObject("app")->AddComponent<EffectPool>();
    units.viewCorners = {Vector3(-50, 0, 50), Vector3(50, 0, 50), Vector3(50, 0, -50), Vector3(-50, 0, -50)};
    stage.addRow(1, 1);
    auto hero = std::make_unique<TestHero>();
    hero->hp = 100;
    owner = &static_cast<TestHero&>(units.insertActor(std::move(hero)));
    foe = &stagetest::addActor(units, Team::TEAM_B, {0, 0, 2}, 100.0f);
  }
  // The first link of a chain, its visual from the pool.
  zeusspark& first() {
    auto made = std::make_unique<zeusspark>();
    made->attach(stage);
    auto& s = static_cast<zeusspark&>(stage.insertProjectile(std::move(made)));
    // Index 0 with a single target starts a chain, and the visual then counts as out in the pool.
    s.init(0, owner, foe, {0, 0, 0}, {0, 0, 1}, 1, 1);
    return s;
  }
  // A later link, its visual an instance of its own.
  zeusspark& link() {
    auto made = std::make_unique<zeusspark>();
    made->attach(stage);
    auto& s = static_cast<zeusspark&>(stage.insertProjectile(std::move(made)));
    auto targets = std::make_shared<zeusspark::Targets>();
    (*targets)[0] = owner->handle();
    (*targets)[2] = foe->handle();
    s.init(1, owner, targets, {0, 0, 0}, Vector3::zero(), 1.0f, 1, 1);
    return s;
  }
  void run(int n) {
    for (int k = 0; k < n; ++k) eng.runFrame(0.1f);
  }

  // Declared ahead of the stage, which keeps a pointer to this engine's scene. Members are
  // destroyed in reverse order, so the scene outlives the stage.
  engine::Engine eng{{.resourcesRoot = test_support::SourceRoot() / "resources"}};
  EffectPool* pool = nullptr;
  UnitManager units;
  skilltest::TestSkills stage{units, &eng.scene};
  TestHero* owner = nullptr;
  TestActor* foe = nullptr;
};

TEST_F(ZeusRelease, ALinksOwnVisualLetsItsParticlesFadeForASecondThenGoes) {
  zeusspark& s = link();
  engine::GameObject* visual = s.prefab.get();
  ASSERT_NE(visual, nullptr);
  auto systems = visual->GetComponentsInChildren<engine::ParticleSystem>(true);
  ASSERT_FALSE(systems.empty());
  // Watches the object that carries the particles, since that is what has to outlast the release.
  // The handle can still be asked after the object is freed.
  engine::Handle<engine::GameObject> fading(systems[0]->gameObject());
  s.release();
  EXPECT_TRUE(s.beRelease);
  EXPECT_FALSE(systems[0]->looping);
  // Frames are 0.1 s in this fixture, so this stops at 0.9 s and the three that follow reach 1.2
  // s, on either side of the one-second fade.
  run(9);
  EXPECT_NE(fading.get(), nullptr) << "still fading at 0.9 s";
  run(3);
  EXPECT_EQ(fading.get(), nullptr) << "gone after a second";
}

TEST_F(ZeusRelease, TheFirstLinksPooledVisualFadesAndIsGivenBackOnceNeverDestroyed) {
  engine::LogCapture log;
  zeusspark& s = first();
  engine::Handle<engine::GameObject> visual(s.prefab.get());
  ASSERT_NE(visual.get(), nullptr);
  ASSERT_EQ(pool->outCount("ZeusTrail"), 1u);
  auto* ps = visual->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  s.release();
  // A second release while the visual is still fading must do nothing, or the pool would log a
  // double return; the log is checked at the end.
  s.release();
  EXPECT_FALSE(ps->isEmitting()) << "its particles run out";
  run(9);
  ASSERT_NE(visual.get(), nullptr);
  EXPECT_TRUE(visual->activeSelf()) << "still fading at 0.9 s";
  run(3);
  ASSERT_NE(visual.get(), nullptr) << "a pooled visual is never destroyed";
  EXPECT_FALSE(visual->activeSelf());
  EXPECT_EQ(pool->outCount("ZeusTrail"), 0u);
  EXPECT_EQ(pool->idleCount("ZeusTrail"), 1u);

  // The next chain takes the same visual back, emitting afresh and looping as before.
  zeusspark& again = first();
  EXPECT_EQ(again.prefab.get(), visual.get());
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_TRUE(ps->looping);
  EXPECT_EQ(ps->particleCount(), 0);
  again.release();
  run(12);
  EXPECT_EQ(pool->idleCount("ZeusTrail"), 1u);
  EXPECT_EQ(log.count(engine::LogItem::PoolDoubleReturn), 0);
}

}  // namespace
