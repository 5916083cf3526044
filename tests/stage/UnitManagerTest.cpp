// The registry's lists and its frame pass: order, removal, deferred work and mid-walk deaths.
#include <gtest/gtest.h>

#include "skills/electrostaticfield.h"
#include "stage/UnitManager.h"
#include "tests/stage/TestUnits.h"

using engine::Vector3;
using namespace stagetest;

namespace {

// Spread out so that nobody touches anybody.
Vector3 apart(int i) { return {10.0f * static_cast<float>(i), 0.0f, 0.0f}; }

// Ids are list positions here, so the recorded order reads directly as indices. It is taken from
// `process` because the `processed` counter does not move in a paused frame.
TEST(UnitManagerFrame, ProcessesActorsFromLastToFirstEveryFrameAlsoWhilePaused) {
  UnitManager units;
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) addActor(units, i == 0 ? Team::TEAM_A : Team::TEAM_B, apart(i)).order = &order;
  units.ProcessActor(1.0f / 30);
  units.ProcessActor(0.0f);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0, 3, 2, 1, 0}));
}

TEST(UnitManagerFrame, ActorFlaggedForReleaseLeavesInThatFrameWithoutContact) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, apart(0));
  TestActor& stays = addActor(units, Team::TEAM_B, {20.0f, 0.0f, 0.0f});
  TestActor& leaves = addActor(units, Team::TEAM_B, {20.5f, 0.0f, 0.0f});
  leaves.speed = 5.0f;  // would push `stays` in its contact step
  leaves.onProcess = [](TestActor& self, float) { self.beRelease = true; };
  stays.speed = 0.0f;
  // Taken while the actor exists, because the reference `leaves` cannot be used once the pass has
  // dropped the actor.
  UnitHandle<Actor> gone = leaves.handle();

  // The two stand 0.5 apart, within the reach of 1, so a contact step for `leaves` would move
  // `stays` away from x = 20. The unchanged position shows that the flag is looked at after
  // processing and before contact.
  units.ProcessActor(0.1f);

  ASSERT_EQ(units.actors().size(), 2u);
  EXPECT_EQ(&units.actors()[0], &player);
  EXPECT_EQ(&units.actors()[1], &stays);
  EXPECT_EQ(stays.position, Vector3(20.0f, 0.0f, 0.0f));
  EXPECT_TRUE(gone.gone());
  EXPECT_EQ(gone.get(), nullptr);
}

TEST(UnitManagerFrame, ActorAppendedDuringThePassIsFirstProcessedNextFrame) {
  struct Case {
    const char* name;
    int spawner;  // index of the actor that spawns in its processing
  };
  for (Case c : {Case{"spawned by the first processed (last entry)", 2},
                 Case{"spawned by the last processed (entry 0)", 0}}) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    for (int i = 0; i < 3; ++i) addActor(units, Team::TEAM_B, apart(i));
    TestActor* spawned = nullptr;
    auto& spawner = static_cast<TestActor&>(units.actors()[c.spawner]);
    // The new actor goes to the end, index 3, above every position the downward walk has still to
    // visit. The guard on `spawned` keeps the second pass from adding another.
    spawner.onProcess = [&](TestActor&, float) {
      if (!spawned) spawned = &addActor(units, Team::TEAM_B, apart(9));
    };
    units.ProcessActor(0.1f);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->processed, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TestActor&>(units.actors()[i]).processed, 1);
    units.ProcessActor(0.1f);
    EXPECT_EQ(spawned->processed, 1);
  }
}

TEST(UnitManagerFrame, DeferredActorJoinsAtTheStartOfTheNextPass) {
  UnitManager units;
  addActor(units, Team::TEAM_A, apart(0));
  auto later = std::make_unique<TestActor>();
  // Ownership moves to the registry on the next line; the plain pointer is kept to identify the
  // actor afterwards.
  TestActor* raw = later.get();
  units.insertActorNextFrame(std::move(later));
  EXPECT_EQ(units.actors().size(), 1u);
  EXPECT_EQ(units.temp().size(), 1u);
  // The waiting list is moved over before the walk starts, so the newcomer is already processed in
  // this pass.
  units.ProcessActor(0.1f);
  ASSERT_EQ(units.actors().size(), 2u);
  EXPECT_EQ(&units.actors()[1], raw);
  EXPECT_EQ(raw->processed, 1);
  EXPECT_TRUE(units.temp().empty());
}

TEST(UnitManagerFrame, PausedFrameRunsPickupsButNeitherProjectilesNorBomb) {
  UnitManager units;
  TestPickup& pickup = addPickup(units, {});
  TestProjectile& shot = addProjectile(units, {});
  int bombs = 0;
  // A handler runs once and is then dropped, but a paused frame has to leave it queued, or a bomb
  // set off during a pause would be lost.
  units.addOnBomb([&] { ++bombs; });

  units.ProcessActor(0.0f);
  units.ProcessActor(0.0f);
  EXPECT_EQ(pickup.processed, 2);
  EXPECT_EQ(shot.processed, 0);
  EXPECT_EQ(bombs, 0);
  EXPECT_TRUE(units.hasOnBomb());

  units.ProcessActor(0.1f);
  EXPECT_EQ(shot.processed, 1);
  EXPECT_EQ(bombs, 1);
  EXPECT_FALSE(units.hasOnBomb());
  units.ProcessActor(0.1f);
  EXPECT_EQ(bombs, 1);
}

TEST(UnitManagerFrame, BombHandlerAddedWhileTheBombRunsWaitsForTheNextFrame) {
  UnitManager units;
  int second = 0;
  // The inner handler is added while the outer one is running, so it has to land in a new batch.
  // Running it at once would let a handler that adds itself again keep the frame from ending.
  units.addOnBomb([&] { units.addOnBomb([&] { ++second; }); });
  units.ProcessActor(0.1f);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(units.hasOnBomb());
  units.ProcessActor(0.1f);
  EXPECT_EQ(second, 1);
}

TEST(UnitManagerFrame, PickupsAndProjectilesLeaveWhenTheirFlagIsSeen) {
  UnitManager units;
  TestPickup& keep = addPickup(units, {});
  // Sets the flag from inside its own processing, so the walk has to look at the flag after the
  // call for the pickup to leave in the same frame.
  addPickup(units, {}).onProcess = [](TestPickup& self, float) { self.beRelease = true; };
  TestProjectile& stays = addProjectile(units, {});
  addProjectile(units, {}).onProcess = [](TestProjectile& self, float) { self.beRelease = true; };
  TestProjectile& pausedFlag = addProjectile(units, {});
  pausedFlag.beRelease = true;  // flagged, but a paused frame does not walk projectiles

  units.ProcessActor(0.0f);
  EXPECT_EQ(units.ingameobjects().size(), 1u);
  EXPECT_EQ(&units.ingameobjects()[0], &keep);
  // All three are still there: one was flagged beforehand, and another flags itself in a hook that
  // has not run yet.
  EXPECT_EQ(units.projectiles().size(), 3u);

  units.ProcessActor(0.1f);
  ASSERT_EQ(units.projectiles().size(), 1u);
  EXPECT_EQ(&units.projectiles()[0], &stays);
}

// Each class starts with one live and one flagged projectile. Only a live one that matches is
// taken out, so the named class drops from 2 to 1 while the other stays at 2; with a null class
// both drop to 1.
TEST(UnitManagerLists, ReleaseAllProjectilesMatchesTheExactClass) {
  struct Case {
    const char* name;
    const std::type_info* cls;
    int leftBase, leftOther;
  };
  for (Case c : {Case{"base class spares its subclass", &typeid(TestProjectile), 1, 2},
                 Case{"subclass spares its base", &typeid(OtherProjectile), 2, 1},
                 Case{"no class: every one not yet released", nullptr, 1, 1}}) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    TestProjectile& base = addProjectile(units, {});
    OtherProjectile& other = addProjectile<OtherProjectile>(units, {});
    TestProjectile& flaggedBase = addProjectile(units, {});
    flaggedBase.beRelease = true;
    OtherProjectile& flaggedOther = addProjectile<OtherProjectile>(units, {});
    flaggedOther.beRelease = true;

    units.releaseAllPrjectile(c.cls);

    int base_ = 0, other_ = 0;
    // On a polymorphic object typeid gives the dynamic class, so a subclass is not counted as its
    // base. The parentheses let the increment apply to whichever counter was chosen.
    for (size_t i = 0; i < units.projectiles().size(); ++i)
      (typeid(units.projectiles()[i]) == typeid(TestProjectile) ? base_ : other_)++;
    EXPECT_EQ(base_, c.leftBase);
    EXPECT_EQ(other_, c.leftOther);
    EXPECT_EQ(flaggedBase.released + flaggedOther.released, 0);  // already on their way out
    EXPECT_EQ(base.released, c.leftBase == 1 ? 1 : 0);
    EXPECT_EQ(other.released, c.leftOther == 1 ? 1 : 0);
  }
}

TEST(UnitManagerLists, AllEnemyDeadAndAllBarricadeDeadKeepToTheirKinds) {
  UnitManager units;
  TestActor& player = addActor(units, Team::TEAM_A, apart(0));
  TestPet& pet = addPet(units, apart(1));
  TestActor& ally = addActor(units, Team::TEAM_A, apart(2));
  TestActor& enemy = addActor(units, Team::TEAM_B, apart(3));
  TestBarricade& wall = addBarricade(units, apart(4));
  TestActor& enemy2 = addActor(units, Team::TEAM_B, apart(5));

  // Killing enemies leaves their entries in the list, so the size stays 6. The pet has no death
  // counter, hence the check on its action.
  units.AllEnemyDead();
  EXPECT_EQ(units.actors().size(), 6u);
  EXPECT_EQ(player.deaths + ally.deaths + wall.deaths, 0);
  EXPECT_FALSE(pet.isAction("dead"));
  EXPECT_EQ(enemy.deaths, 1);
  EXPECT_EQ(enemy2.deaths, 1);
  EXPECT_EQ(enemy.deathEffect, false);

  // Unlike the enemies' death, this one takes the entry out of the list, so a handle is taken
  // first to ask about the wall afterwards.
  UnitHandle<Actor> wallHandle = wall.handle();
  units.AllBarricadeDead();
  EXPECT_TRUE(wallHandle.gone());
  ASSERT_EQ(units.actors().size(), 5u);
  for (size_t i = 0; i < units.actors().size(); ++i) EXPECT_FALSE(units.actors()[i].isBarricade());
  EXPECT_EQ(enemy.deaths, 1);
}

// Walks for barricades skip the crowd while the registry says none is in the list, so that
// answer must follow every way a barricade comes in (at once or next frame) and goes out.
TEST(UnitManagerLists, KnowsWhetherABarricadeIsInTheListThroughEveryWayInAndOut) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. The wall sits at
    // index 2, which is why the calls that cut the end of the list pass 2.
    void (*out)(UnitManager&, Actor& wall);
  };
  const Case cases[] = {
      {"all barricades dead", [](UnitManager& u, Actor&) { u.AllBarricadeDead(); }},
      {"removed", [](UnitManager& u, Actor& w) { u.removeActor(w); }},
      {"removed from the end", [](UnitManager& u, Actor&) { u.removeActorsAbove(2); }},
      {"released from the end", [](UnitManager& u, Actor&) { u.releaseActorsAbove(2); }},
      {"stage released", [](UnitManager& u, Actor&) { u.release(); }},
      {"flagged for release",
       [](UnitManager& u, Actor& w) {
         // The flag alone takes nothing out of the list; the pass that sees it does.
         w.beRelease = true;
         u.ProcessActor(1.0f / 60);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitManager units;
    addActor(units, Team::TEAM_A, apart(0));
    addActor(units, Team::TEAM_B, apart(1));
    EXPECT_FALSE(units.hasBarricades());
    // A waiting barricade is not in the list yet, so the answer stays false until a pass moves it
    // over, which happens even with a delta of 0.
    units.insertActorNextFrame(std::make_unique<TestBarricade>());
    EXPECT_FALSE(units.hasBarricades());
    units.ProcessActor(0.0f);
    ASSERT_TRUE(units.hasBarricades());
    Actor& wall = units.actors()[2];
    // A second one comes and goes so that a plain yes/no flag, cleared by the first removal, would
    // give the wrong answer while one barricade remains.
    TestBarricade& second = addBarricade(units, apart(3));
    units.removeActor(second);
    EXPECT_TRUE(units.hasBarricades());  // one of two gone
    c.out(units, wall);
    EXPECT_FALSE(units.hasBarricades());
    // Another pass and a new barricade show that the bookkeeping went back to zero and not below:
    // a count left one too low would read as none here.
    units.ProcessActor(0.0f);
    addBarricade(units, apart(4));
    EXPECT_TRUE(units.hasBarricades());
  }
}

TEST(UnitManagerLists, ReleaseEndsTheStage) {
  UnitManager units;
  TestActor& a = addActor(units, Team::TEAM_A, apart(0));
  TestActor& b = addActor(units, Team::TEAM_B, apart(1));
  TestProjectile& p = addProjectile(units, {});
  addPickup(units, {});
  auto field = std::make_unique<electrostaticfield>();
  electrostaticfield* raw = field.get();
  units.insertProjectile(std::move(field));
  // `single` is static and outlives the registry, so the release has to clear it, or it would
  // still refer to a field of the ended stage.
  electrostaticfield::single = UnitHandle<electrostaticfield>(raw, engine::LifeToken());
  UnitHandle<Actor> ha = a.handle();
  int released = 0;
  // The total is kept on the test's side because the units leave with the stage. Two actors and
  // one projectile make 3; the pickup and the field do not report here.
  a.releasedInto = b.releasedInto = p.releasedInto = &released;

  units.release();
  EXPECT_EQ(released, 3);
  EXPECT_TRUE(ha.gone());
  EXPECT_TRUE(units.actors().empty());
  EXPECT_TRUE(units.projectiles().empty());
  EXPECT_TRUE(units.ingameobjects().empty());
  EXPECT_FALSE(electrostaticfield::single.refersTo(raw));
}

TEST(UnitManagerLists, MapObjectKeysAreCellsAndTheFirstObjectKeepsItsCell) {
  UnitManager units;
  units.setWorldWidth(10);
  auto first = std::make_unique<mapobject>();
  first->id = 1;
  auto second = std::make_unique<mapobject>();
  second->id = 2;
  auto elsewhere = std::make_unique<mapobject>();
  elsewhere->id = 3;
  // The key is y * width + x: cell (3, 2) gives 2 * 10 + 3 = 23 and cell (2, 3) gives 32, so
  // swapped coordinates would show. The second object finds 23 taken and is not kept.
  units.insertmapobject(std::move(first), 3, 2);
  units.insertmapobject(std::move(second), 3, 2);
  units.insertmapobject(std::move(elsewhere), 2, 3);
  ASSERT_EQ(units.mapobjects().size(), 2u);
  EXPECT_EQ(units.mapobjects().at(23)->id, 1);
  EXPECT_EQ(units.mapobjects().at(32)->id, 3);
}

// A boss whose death takes the arena walls with it, from the middle of a walk.
class BossDeathMidWalk : public ::testing::Test {
 protected:
  // Entries are 0 player, 1 pet, 2 low wall, 3 low enemy, 4 boss, 5 high wall, 6 high enemy. With
  // a wall on either side of the boss, its death shifts entries already visited as well as those
  // still to come, whichever way a walk goes. The test actors' ids match these positions: 0, 3, 4
  // and 6.
  void SetUp() override {
    player = &addActor(units, Team::TEAM_A, apart(0));
    player->attack = 5.0f;
    addPet(units, apart(1));
    wallLow = &addBarricade(units, apart(2));
    enemyLow = &addActor(units, Team::TEAM_B, apart(3));
    boss = &addActor(units, Team::TEAM_B, apart(4), 3.0f);
    wallHigh = &addBarricade(units, apart(5));
    enemyHigh = &addActor(units, Team::TEAM_B, apart(6), 100.0f);
    // Runs inside Ondead, so two entries vanish while the caller is in the middle of its loop.
    boss->onDead = [this](TestActor&) { units.AllBarricadeDead(); };
    // The pet and the walls are not TestActors, so the cast gives null and they do not appear in
    // `order`.
    for (size_t i = 0; i < units.actors().size(); ++i)
      if (auto* t = dynamic_cast<TestActor*>(&units.actors()[i])) t->order = &order;
  }
  // Compares addresses and not just the size: with entries 2 and 5 gone, the low enemy slides to
  // 2, the boss to 3 and the high enemy to 4.
  void expectWallsGoneAndOthersKept() {
    ASSERT_EQ(units.actors().size(), 5u);
    EXPECT_EQ(&units.actors()[0], player);
    EXPECT_EQ(&units.actors()[2], enemyLow);
    EXPECT_EQ(&units.actors()[3], boss);
    EXPECT_EQ(&units.actors()[4], enemyHigh);
  }
  UnitManager units;
  std::vector<int> order;
  TestActor* player = nullptr;
  TestActor* enemyLow = nullptr;
  TestActor* boss = nullptr;
  TestActor* enemyHigh = nullptr;
  TestBarricade* wallLow = nullptr;
  TestBarricade* wallHigh = nullptr;
};

TEST_F(BossDeathMidWalk, BleedTickInTheBossOwnProcessing) {
  // With 3 health, 5 damage kills the boss at index 4, and the removal of the low wall moves it to
  // 3. A walk that simply stepped from 4 to 3 would process the boss a second time.
  boss->onProcess = [](TestActor& self, float) {
    self.OnDamage(5.0f, std::nullopt, engine::Color{}, 0, false);  // the bleed tick
  };
  units.ProcessActor(0.1f);
  expectWallsGoneAndOthersKept();
  EXPECT_EQ(boss->deaths, 1);
  // Each actor once, from the last down; the walls leave without being processed again.
  EXPECT_EQ(order, (std::vector<int>{6, 4, 3, 0}));
  units.ProcessActor(0.1f);
  EXPECT_EQ(enemyLow->processed, 2);
  EXPECT_EQ(enemyHigh->processed, 2);
}

TEST_F(BossDeathMidWalk, BombThatKillsTheBossHitsEveryEnemyOnce) {
  units.addOnBomb([this] {
    // 5 * 10 gives 50 damage, enough for the boss, while the high enemy keeps half of its 100. The
    // boss's death shifts the list under forEachActor; a bare index walk upward would step from 4
    // to 5 and miss the high enemy, which has moved to 4.
    float damage = player->getAttk() * 10.0f;
    units.forEachActor([&](Actor& a) {
      if (a.team != Team::TEAM_A) a.OnDamage(damage, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
    });
  });
  units.ProcessActor(0.1f);
  expectWallsGoneAndOthersKept();
  EXPECT_EQ(boss->deaths, 1);
  EXPECT_EQ(enemyLow->hits, 1);
  EXPECT_EQ(boss->hits, 1);
  EXPECT_EQ(enemyHigh->hits, 1);
  EXPECT_EQ(enemyHigh->damageTaken, 50.0f);
}

TEST_F(BossDeathMidWalk, AllEnemyDeadWhoseBossDeathRemovesWalls) {
  // Here the registry's own loop makes the kill and sees the list shrink by two inside that call.
  // One death for each enemy shows that none was skipped or killed twice.
  units.AllEnemyDead();
  expectWallsGoneAndOthersKept();
  EXPECT_EQ(enemyLow->deaths, 1);
  EXPECT_EQ(boss->deaths, 1);
  EXPECT_EQ(enemyHigh->deaths, 1);
  EXPECT_EQ(wallLow->deaths + wallHigh->deaths, 2);  // by the boss, not by AllEnemyDead
}

TEST(UnitManagerWalk, RemovingEveryActorFromInsideTheWalkEndsIt) {
  UnitManager units;
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) addActor(units, Team::TEAM_B, apart(i)).order = &order;
  // The actor removes itself together with everything else. Its id is recorded before the hook
  // runs, so 4 and 3 appear, and 2 to 0 must not follow because nothing is left to walk.
  static_cast<TestActor&>(units.actors()[3]).onProcess = [&](TestActor&, float) {
    units.removeActorsAbove(0);
  };
  units.ProcessActor(0.1f);
  EXPECT_EQ(order, (std::vector<int>{4, 3}));
  EXPECT_TRUE(units.actors().empty());
}

}  // namespace
