// The stage makes the real player and pet and links them to the session: the player's
// numbers include the stage answer, the deaths' option clocks are the player's, and a
// pickup made over the session pays into the run's purse.
#include <gtest/gtest.h>

#include "actors/Pet.h"
#include "actors/Player.h"
#include "actors/bolt.h"
#include "stage/SessionPickups.h"
#include "stage/gamemode.h"
#include "tests/stage/StageFakes.h"

namespace {

class StagePlayer : public stagefake::StageTest {
 protected:
  std::unique_ptr<gamemode> loaded() {
    auto m = std::make_unique<gamemode>(world(), parts_.make(), start_);
    m->init();
    while (m->isLoading()) frame(*m);
    return m;
  }
  void frame(gamemode& m) {
    eng_.clock.tick(1.0f / 60);
    if (m.isLoading())
      m.loadingupdate();
    else
      m.update();
  }
};

TEST_F(StagePlayer, SessionMakesTheLinkedPlayerAndPet) {
  auto packet = std::make_shared<S_PlayStage>();
  packet->hp = 50;
  start_.stagePacket = packet;
  auto m = loaded();
  ingamemanager& s = *m->session();
  ASSERT_GE(s.unitmanager->actors().size(), 2u);
  auto* player = dynamic_cast<const Player*>(&s.unitmanager->actors()[0]);
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->links(), nullptr);
  EXPECT_FLOAT_EQ(player->GetMaxHp(), 450.0f);
  EXPECT_NE(dynamic_cast<const Pet*>(&s.unitmanager->actors()[1]), nullptr);
  EXPECT_EQ(s.actorStage().playerClocks(), &const_cast<Player*>(player)->clocks);
}

TEST_F(StagePlayer, CoinsMadeOverTheSessionPayIntoThePurse) {
  auto m = loaded();
  ingamemanager& s = *m->session();
  const engine::Vector3 at = s.unitmanager->actors()[0].position;
  auto coin = std::make_unique<bolt>(s.pickups());
  ASSERT_TRUE(coin->init(7, at));
  coin->gold = 25;
  coin->flight.GotoPlayer(at);
  s.unitmanager->insertIngameObject(std::move(coin));
  const int32_t before = s.playerInfo->coin;
  for (int i = 0; i < 30; ++i) frame(*m);
  EXPECT_EQ(s.playerInfo->coin, before + 25);
  EXPECT_TRUE(s.unitmanager->ingameobjects().empty());
}

}  // namespace
