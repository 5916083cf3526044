// The option fields the actors and the enemy shots ask the stage for are made in the stage's
// projectile list, owned by the player.
#include <gtest/gtest.h>

#include "skills/SkillStage.h"
#include "skills/nuclearField.h"
#include "skills/shose.h"
#include "stage/gamemode.h"
#include "tests/stage/StageFakes.h"

namespace {

// Loads a full stage mode on the fakes, then requests option fields through the actors' stage and
// the skill stage. Each request is checked through the newest entry of the unit manager's
// projectile list, so a check has to follow its request before anything else is added.
class StageFields : public stagefake::StageTest {
 protected:
  std::unique_ptr<gamemode> loaded() {
    auto m = std::make_unique<gamemode>(world(), parts_.make(), start_);
    m->init();
    while (m->isLoading()) {
      eng_.clock.tick(1.0f / 60);
      m->loadingupdate();
    }
    return m;
  }
  // Null on an empty list; dynamic_cast passes that null on, so the test fails at its assertion
  // instead of crashing.
  static const projectile* last(ingamemanager& s) {
    const auto& list = s.unitmanager->projectiles();
    return list.size() ? &list[list.size() - 1] : nullptr;
  }
};

TEST_F(StageFields, ActorsAndShotsGetTheirFieldsFromTheSession) {
  auto m = loaded();
  ingamemanager& s = *m->session();
  const Actor& player = s.unitmanager->actors()[0];
  // One unit off the player, so a field wrongly placed at its owner would fail the position check.
  const engine::Vector3 at = player.position + engine::Vector3(1, 0, 0);

  s.actorStage().createField({"CircularWaves", at, 2.0f, 0.5f, 1.0f, nuclearField::Damage, 0.5f});
  const auto* wave = dynamic_cast<const nuclearField*>(last(s));
  ASSERT_NE(wave, nullptr) << "an actor's request";
  EXPECT_EQ(wave->owner.get(), &player);
  EXPECT_EQ(wave->position, at);
  EXPECT_FLOAT_EQ(wave->knockback, 0.5f);

  ASSERT_NE(s.skillStage(), nullptr);
  s.skillStage()->createField({"CircularWaves", at, 1.5f, 0.0f, 1.0f, nuclearField::Damage, 0.2f});
  const auto* shot = dynamic_cast<const nuclearField*>(last(s));
  ASSERT_NE(shot, nullptr) << "an enemy shot's request";
  // Had the second request added nothing, the last entry would still be the first wave and pass
  // the null check.
  EXPECT_NE(shot, wave);
  EXPECT_EQ(shot->owner.get(), &player);

  s.actorStage().createField({"ShoesOfHephaestus_trail_line", player.position, 0.0f, 0.0f, -1.0f, 0, 0.0f});
  EXPECT_NE(dynamic_cast<const shose*>(last(s)), nullptr) << "the flame line starts the emitter";
}

}  // namespace
