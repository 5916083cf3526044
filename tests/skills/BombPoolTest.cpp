// The lobbed bombs and the pools: the shells' sink and single burst, the bottles' landing
// frame and the pools they leave, the pools' hurt every frame, and the floor pool's cap.

#include <gtest/gtest.h>

#include <cmath>

#include "core/gameSetting.h"
#include "engine/core/Log.h"
#include "skills/FloorPool.h"
#include "skills/bombpager.h"
#include "skills/mortar.h"
#include "skills/poisonbottle.h"
#include "skills/poisonbottleground.h"
#include "skills/ShotVisualPool.h"
#include "skills/venombottle.h"
#include "skills/venombottleground.h"
#include "tests/skills/AreaFixture.h"

namespace {

using engine::Vector3;

// Adds one scene lookup to the shared area fixture. The tests below find a burst through it by
// template name, because the shell that made the burst has already ended by then and cannot be
// asked for it.
class BombPoolTest : public skilltest::AreaTest {
 protected:
  // The active effect object of that template in the scene, nullptr when none shows.
  engine::GameObject* shown(const std::string& name) {
    // Only active roots count, so an effect that has been hidden is skipped even though its object
    // still exists. The name is matched as a substring, so an instance may carry more than the
    // template's name, and the first match wins.
    for (const auto& g : eng_.scene.roots())
      if (g->activeSelf() && g->name().find(name) != std::string::npos) return g.get();
    return nullptr;
  }
};

TEST_F(BombPoolTest, ShellsSinkFromTheHeightBeforeEachStepAndBurstOnceWhenTheClockReachesTheLifetime) {
  // The hero stands at height 0.5; spawned at height 2, the mortar sinks from 1 + 1.5 and
  // the pager from 1 + 2. Clock steps of 0.25 against a lifetime of 1: the burst comes in
  // the fourth frame, at the height of the clock 0.75.
  const struct {
    const char* name;
    // 1.5 for the mortar and 2 for the pager, so from the same spawn height the mortar passes 2.5,
    // 2.125, 1.75 and 1.375, and the pager 3, 2.5, 2 and 1.5.
    float drop;  // the sink's start above height 1
    const char* burst;
  } cases[] = {{"mortar", 1.5f, "Motar_hit"}, {"bombpager", 2.0f, "BombardmentPager_hit"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both foes stand straight to the side of the shell at x 2: this one 1.5 away and inside the
    // reach of 2.3, the next one 3 away and outside it.
    stagetest::TestActor& near = addFoe({2, 0, 1.5f});
    stagetest::TestActor& far = addFoe({2, 0, 3.0f});
    UnitHandle<projectile> shell = fire(c.name, {2, 2.0f, 0}, {1, 0, 0}).handle();
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      // Must stop the test here, as the position checks below read through the handle, which may
      // be empty once the shell has ended.
      ASSERT_FALSE(ended(shell));
      ready(near);
      frames(1);
      // Uses the clock before the step, so k = 0 expects the full drop and k = 3 a quarter of it:
      // for the mortar 1 + 1.5 * 0.25 = 1.375.
      float expected = 1.0f + c.drop * (1.0f - 0.25f * static_cast<float>(k));
      if (k < 3) {
        EXPECT_FLOAT_EQ(shell.get()->position.y, expected);
        EXPECT_FLOAT_EQ(shell.get()->position.x, 2.0f);
        EXPECT_EQ(near.hits, 0) << "no hurt before the burst";
      } else {
        // The shell has ended in this frame, so the height it burst at is read from the effect it
        // left.
        engine::GameObject* fx = shown(c.burst);
        ASSERT_NE(fx, nullptr);
        EXPECT_FLOAT_EQ(fx->transform()->position().y, expected) << "the burst frame's height";
      }
    }
    EXPECT_TRUE(ended(shell));
    EXPECT_EQ(near.hits, 1);
    EXPECT_FLOAT_EQ(near.damageTaken, 10.0f);
    EXPECT_EQ(far.hits, 0) << "beyond range 2 + radius 0.3";
    // Pushed along the line from the owner (0, 0.5, 0), not from the shell (measured in
    // three dimensions, flattened after).
    Vector3 d = Vector3(2, -0.5f, 1.5f).normalized();
    // From the owner the offset is (2, -0.5, 1.5), about 2.55 long, which gives x 0.784 and z
    // 0.588. A push from the shell, which stands at x 2 like the foe, would have x 0.
    EXPECT_NEAR(near.knockbackDir.x, d.x, 1e-5f);
    EXPECT_NEAR(near.knockbackDir.z, d.z, 1e-5f);
    EXPECT_FLOAT_EQ(near.knockbackRange, 0.5f);
    EXPECT_EQ(pool->outCount(c.burst), 1u) << "the burst shows for a second";
    // Four frames of 0.25 make the second after which the burst must be back in the pool. The foe
    // stays in reach all that time, so a second burst would show in its hits.
    readyFrames(4, near);
    EXPECT_EQ(near.hits, 1) << "a shell bursts once";
    EXPECT_EQ(pool->outCount(c.burst), 0u);
    // The next shell places its foes on the same spots, so these must go first. Neither reference
    // may be used after this.
    units.removeActor(near);
    units.removeActor(far);
  }
  EXPECT_EQ(pool->idleCount("BombardmentPager_cannonball"), 1u) << "the pager's visual went back";
  EXPECT_EQ(pool->outCount("Motar_cannonball"), 0u) << "the mortar's is its own, never pooled";
}

TEST_F(BombPoolTest, TheMortarsOwnVisualSinksWithItAndGoesBackAtTheBurst) {
  mortar& shell = fire<mortar>("mortar", {1, 2.0f, 0}, {1, 0, 0});
  // Copied out while the shell is alive, so the visual can still be asked about after the burst
  // without touching the shell.
  engine::Handle<engine::GameObject> visual = shell.prefab;
  ASSERT_FALSE(visual.gone());
  EXPECT_FLOAT_EQ(visual->transform()->localScale.x, 2.0f) << "scaled to the range";
  frames(1);
  EXPECT_FLOAT_EQ(visual->transform()->position().y, 2.5f);
  // Three more frames complete the lifetime of 1, and the shell bursts in the last of them.
  frames(3);
  ASSERT_FALSE(visual.gone()) << "kept by the shot visual pool";
  EXPECT_FALSE(visual->activeSelf()) << "hidden once the shell has burst";
  EXPECT_EQ(ShotVisualPool::of(eng_.scene, &eng_.resources)->idleCount("fx/Motar_cannonball"), 1u);
}

TEST_F(BombPoolTest, BottlesLandOneFrameAfterTheThrowLengthAndLeaveTheirPoolOnTheGround) {
  // The curve gives height share 1 - t; the hero is at height 0.5 and the bottle spawns at
  // 1.5. The throw is 1 long at 0.25 a frame: the clock reaches it in frame 4, the bottle
  // lands in frame 5, moving once more.
  const struct {
    const char* name;
    float rise;  // the spawn height the curve scales
    const char* sound;
    // The bottle is gone when its pool is checked, so the class of what it left is the proof that
    // the right kind was made.
    const std::type_info& pool;
  } cases[] = {{"poisonbottle", 1.0f, "poisonbottle", typeid(poisonbottleground)},
               {"venombottle", 1.5f, "venombottle", typeid(venombottleground)}};
  // Travel along z is stretched by this factor and travel along x is not, so it appears in each
  // expected z below.
  const float stretch = gameSetting::zunit * 100.0f;
  // The throw direction (2, 5, 2) is flattened and normalized: without its height it is (2, 0, 2),
  // whose unit vector has x and z of 0.7071.
  const float h = std::sqrt(0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage.sounds.clear();
    UnitHandle<projectile> bottle = fire(c.name, {1, 1.5f, 0}, {2, 5, 2}).handle();
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE(k);
      // The height follows the clock before the step while the travel below already includes it.
      // In frame 4 the bottle has moved 1.0 but still has a quarter of its rise.
      float t = 0.25f * static_cast<float>(k - 1);
      frames(1);
      ASSERT_FALSE(ended(bottle)) << "flying";
      const projectile& b = *bottle.get();
      float travel = 0.25f * static_cast<float>(k);
      EXPECT_NEAR(b.position.x, 1.0f + h * travel, 1e-5f);
      EXPECT_NEAR(b.position.z, h * stretch * travel, 1e-5f);
      EXPECT_NEAR(b.position.y, (1.0f - t) * c.rise, 1e-5f);
      EXPECT_TRUE(stage.sounds.empty());
    }
    frames(1);
    EXPECT_TRUE(ended(bottle)) << "landed in the frame after the clock reached the throw";
    ASSERT_EQ(stage.sounds.size(), 1u);
    EXPECT_EQ(stage.sounds[0].name, c.sound);
    EXPECT_FLOAT_EQ(stage.sounds[0].pitch, 1.0f);
    // Five steps of 0.25 make 1.25: the landing frame moves the bottle past the throw length of 1,
    // and both the sound and the pool are placed at that point.
    EXPECT_NEAR(stage.sounds[0].at.x, 1.0f + h * 1.25f, 1e-5f);
    ASSERT_EQ(live(), 1u);
    // The pool is the last projectile inserted. The check on live() before this also keeps the
    // index from wrapping round on an empty list.
    const projectile& left = units.projectiles()[units.projectiles().size() - 1];
    EXPECT_TRUE(typeid(left) == c.pool);
    EXPECT_NEAR(left.position.x, 1.0f + h * 1.25f, 1e-5f);
    // The pool takes a fixed height just above the ground, not the height the bottle had when it
    // landed.
    EXPECT_FLOAT_EQ(left.position.y, 0.01f);
    EXPECT_NEAR(left.position.z, h * stretch * 1.25f, 1e-5f);
    // The pool's stats are the row's at the bottle's level.
    EXPECT_FLOAT_EQ(left.range, 2.0f);
    EXPECT_FLOAT_EQ(left._damageMultiply, 1.0f);
    EXPECT_FLOAT_EQ(left.lifetime, 1.0f);
    EXPECT_FLOAT_EQ(left.knockback, 0.5f);
    EXPECT_EQ(left._skillID, kSkill);
    EXPECT_EQ(left.owner.get(), hero);
    // The next bottle expects exactly one live projectile after landing, so this pool must not
    // outlast its case.
    stage.releaseAllPrjectile(nullptr);
  }
}

TEST_F(BombPoolTest, WithoutTheCurveABottleFliesFlatAndStillLands) {
  stage.curveLoaded = false;
  UnitHandle<projectile> bottle = fire("poisonbottle", {0, 1.5f, 0}, {1, 0, 0}).handle();
  frames(1);
  // With the curve, the first frame would show this bottle at 1.0. Without it the height is 0 from
  // the start.
  EXPECT_FLOAT_EQ(bottle.get()->position.y, 0.0f);
  // Five frames in all, the same count as with the curve: landing depends on the distance clock,
  // not on the height.
  frames(4);
  EXPECT_TRUE(ended(bottle));
  EXPECT_NE(liveOf<poisonbottleground>(), nullptr);
}

TEST_F(BombPoolTest, PoolsHurtEveryFoeInsideInEveryFrameUntilTheirLifetimeInSeconds) {
  // One second is four frames of 0.25, which is why three frames leave the pool alive and a fourth
  // ends it.
  stage.rows[kSkill].lifetime = {1.0f};
  const struct {
    const char* name;
    // With 0 the foe must still receive the push direction, with a range of 0.
    float knockback;
  } cases[] = {{"poisonbottleground", 0.5f}, {"poisonbottleground", 0.0f}, {"venombottleground", 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " knockback " + std::to_string(c.knockback));
    stage.rows[kSkill].knockback = {c.knockback};
    stagetest::TestActor& in = addFoe({1.5f, 0, 1.0f});
    // About 2.55 from the centre, against a reach of 2 plus the foe's radius of 0.3. The other foe
    // is about 1.8 away.
    stagetest::TestActor& out = addFoe({2.5f, 0, 0.5f});
    UnitHandle<projectile> pool = fire(c.name, {0, 0.01f, 0}, {1, 0, 0}).handle();
    readyFrames(3, in, out);
    EXPECT_EQ(in.hits, 3) << "one hurt a frame";
    EXPECT_FLOAT_EQ(in.damageTaken, 30.0f);
    EXPECT_EQ(out.hits, 0);
    ASSERT_FALSE(in.overlaycolors.empty());
    EXPECT_EQ(in.overlaycolors.back().to, engine::Color(0, 1, 0, 1)) << "green";
    EXPECT_FLOAT_EQ(in.knockbackRange, c.knockback);
    Vector3 d = Vector3(1.5f, -0.5f, 1.0f).normalized();
    EXPECT_NEAR(in.knockbackDir.x, d.x, 1e-5f) << "from the owner";
    EXPECT_NEAR(in.knockbackDir.z, d.z, 1e-5f);
    EXPECT_FALSE(ended(pool));
    readyFrames(1, in, out);
    EXPECT_EQ(in.hits, 4) << "its last frame hurts too";
    EXPECT_TRUE(ended(pool)) << "one second";
    units.removeActor(in);
    units.removeActor(out);
  }
}

TEST_F(BombPoolTest, PoisonPoolsTakeTheirFloorFromTheScenesFloorPoolAndGiveItBack) {
  UnitHandle<projectile> first = fire("poisonbottleground", {0, 0.01f, 0}, {1, 0, 0}).handle();
  // Firing has already made the scene's floor pool, so it is found here without passing resources.
  FloorPool* floors = FloorPool::of(eng_.scene, nullptr);
  ASSERT_NE(floors, nullptr);
  engine::Handle<engine::GameObject> floor = first.get()->prefab;
  ASSERT_FALSE(floor.gone());
  EXPECT_TRUE(floor->activeSelf());
  // Ten are made at the first need and one is out under the pool just fired, which leaves nine.
  EXPECT_EQ(floors->idleCount(), FloorPool::kInitialCapacity - 1) << "made ten at once";
  EXPECT_FLOAT_EQ(floor->transform()->localScale.x, 2.0f);
  frames(4);
  ASSERT_TRUE(ended(first));
  EXPECT_FALSE(floor.gone());
  EXPECT_FALSE(floor->activeSelf());
  EXPECT_EQ(floors->idleCount(), FloorPool::kInitialCapacity);
  UnitHandle<projectile> venom = fire("venombottleground", {0, 0.01f, 0}, {1, 0, 0}).handle();
  engine::Handle<engine::GameObject> own = venom.get()->prefab;
  ASSERT_FALSE(own.gone());
  EXPECT_EQ(floors->idleCount(), FloorPool::kInitialCapacity) << "the venom pool brings its own";
  frames(4);
  ASSERT_FALSE(own.gone()) << "and gives it back to the shot visual pool";
  EXPECT_FALSE(own->activeSelf());
  EXPECT_EQ(ShotVisualPool::of(eng_.scene, &eng_.resources)->idleCount("fx/VenomousDiseases_floor"), 1u);
}

TEST_F(BombPoolTest, TheFloorPoolKeepsAtMostAHundredIdleAndCatchesADoubleReturn) {
  FloorPool* floors = FloorPool::of(eng_.scene, &eng_.resources);
  EXPECT_EQ(FloorPool::of(eng_.scene, &eng_.resources), floors) << "one per scene";
  std::vector<engine::GameObject*> out;
  // Goes well past both the first ten and the idle cap, so the pool has to grow while objects are
  // out.
  for (int k = 0; k < 130; ++k) out.push_back(floors->Take());
  ASSERT_NE(out.back(), nullptr);
  EXPECT_EQ(floors->outCount(), 130u);
  EXPECT_EQ(floors->idleCount(), 0u);
  // Each return is accepted, including the thirty that come when the idle list is already full.
  // Those are taken back but not kept idle.
  for (engine::GameObject* g : out) EXPECT_TRUE(floors->Return(g));
  EXPECT_EQ(floors->idleCount(), FloorPool::kMaxIdle);
  engine::GameObject* again = floors->Take();
  EXPECT_TRUE(floors->Return(again));
  // After the first return the idle list is full again. The second one is refused and must leave
  // the count as it was.
  EXPECT_FALSE(floors->Return(again)) << "given back twice";
  EXPECT_EQ(floors->idleCount(), FloorPool::kMaxIdle);
}

TEST_F(BombPoolTest, WithoutTheFloorTemplateAPoolStillHurtsAndEnds) {
  // Has to come before the shot is fired, since that is when the pool asks for its floor.
  std::filesystem::remove(root_ / "fx" / "PoisonousDisease_floor.json");
  stagetest::TestActor& in = addFoe({1, 0, 0});
  UnitHandle<projectile> pool = fire("poisonbottleground", {0, 0.01f, 0}, {1, 0, 0}).handle();
  EXPECT_TRUE(pool.get()->prefab.gone());
  readyFrames(2, in);
  EXPECT_EQ(in.hits, 2);
  // Four frames in all, so a pool without a visual lives exactly as long as one with it.
  frames(2);
  EXPECT_TRUE(ended(pool));
}

}  // namespace
