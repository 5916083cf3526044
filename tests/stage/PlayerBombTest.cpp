// The player's revive bomb over the real registry: a boss it kills takes the arena walls
// with it mid-walk, and still every enemy is hit exactly once.
#include <gtest/gtest.h>

#include "actors/Player.h"
#include "stage/UnitManager.h"
#include "tests/actors/FakePlayerStage.h"
#include "tests/stage/TestUnits.h"

using engine::Vector3;
using namespace stagetest;

namespace {

class RegistryLinks : public actortest::FakePlayerStage {
 public:
  explicit RegistryLinks(UnitManager& units) : units_(units) {}
  void addOnBomb(std::function<void()> bomb) override { units_.addOnBomb(std::move(bomb)); }
  void forEachActorBackward(const std::function<void(Actor&)>& fn) override { units_.forEachActorDown(fn); }

 private:
  UnitManager& units_;
};

TEST(PlayerBomb, ReviveBombThatKillsTheBossHitsEveryEnemyOnce) {
  UnitManager units;
  RegistryLinks links(units);
  auto made = std::make_unique<Player>();
  made->link(links);
  made->attack = 5.0f;
  Player& player = static_cast<Player&>(units.insertActor(std::move(made)));
  addPet(units, {10, 0, 0});
  TestBarricade& wallLow = addBarricade(units, {20, 0, 0});
  TestActor& enemyLow = addActor(units, Team::TEAM_B, {30, 0, 0});
  TestActor& boss = addActor(units, Team::TEAM_B, {40, 0, 0}, 3.0f);
  TestBarricade& wallHigh = addBarricade(units, {50, 0, 0});
  TestActor& enemyHigh = addActor(units, Team::TEAM_B, {60, 0, 0}, 100.0f);
  boss.onDead = [&](TestActor&) { units.AllBarricadeDead(); };
  const UnitHandle<Actor> lowWall = wallLow.handle(), highWall = wallHigh.handle();

  player.Revive();
  EXPECT_EQ(enemyHigh.hits, 0);  // the bomb waits for the next frame
  units.ProcessActor(0.1f);

  ASSERT_EQ(units.actors().size(), 5u);
  EXPECT_EQ(boss.deaths, 1);
  EXPECT_EQ(enemyLow.hits, 1);
  EXPECT_EQ(boss.hits, 1);
  EXPECT_EQ(enemyHigh.hits, 1);
  EXPECT_FLOAT_EQ(enemyHigh.damageTaken, 50.0f);
  EXPECT_TRUE(lowWall.gone());  // the walls leave with the boss
  EXPECT_TRUE(highWall.gone());
  EXPECT_EQ(links.sounds, (std::vector<std::string>{"revive", "bombacq"}));
}

}  // namespace
