// The stage makes the real player and pet and links them to the session: the player's
// numbers include the stage answer, the deaths' option clocks are the player's, and a
// pickup made over the session pays into the run's purse.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "actors/DamageHud.h"
#include "actors/Pet.h"
#include "actors/Player.h"
#include "actors/bolt.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"
#include "skills/EffectPool.h"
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

// The worn weapon's base skill is equipped while the player is set up; the player must be
// the registry's actor 0 by then, or the skill never reaches it and the hero never shoots.
TEST_F(StagePlayer, TheWornWeaponsBaseSkillIsThePlayersFromTheStart) {
  SOTable::ItemInfo revolver;
  revolver.id = 4;
  revolver.baseSkill = 101;
  data_.items.setItems({revolver});
  SOTable::SkillInfo shot = active(101);
  shot.scriptfilename = {"revolver_1"};
  data_.skills.setItems({shot});
  playerState_.worn[0] = WornItem{4, 0, 1};
  auto m = loaded();
  ingamemanager& s = *m->session();
  ASSERT_GE(s.unitmanager->actors().size(), 2u);
  const Actor& player = s.unitmanager->actors()[0];
  ASSERT_NE(dynamic_cast<const Player*>(&player), nullptr);
  ASSERT_EQ(player.skills.size(), 1u);
  EXPECT_EQ(player.skills[0]->id, 101);
  EXPECT_EQ(player.skills[0]->level, 1);
  EXPECT_TRUE(player.skills[0]->isWeponSkill);
  EXPECT_EQ(s.playerInfo->getEquipmentSkill(101), 1);
}

// A hit in the stage shows its number through the run's pool, which the program registers
// with the engine: the whole damage, on the normal child, and back in the pool after a second.
TEST_F(StagePlayer, AHitShowsItsNumberThroughTheRunsPool) {
  engine::ui::registerUiComponents(eng_.scene.registry());
  std::filesystem::create_directories(folder_ / "ui" / "prefab");
  std::filesystem::copy_file("resources/ui/prefab/Ingame_Effect.json",
                             folder_ / "ui" / "prefab" / "Ingame_Effect.json");
  eng_.resources.clearCache();  // the folder is read again with the layout in it
  engine::GameObject* hud = eng_.scene.CreateObject("hud", eng_.scene.CreateObject("uiroot"));
  DamageHudPool pool(eng_.resources, eng_.scene, hud);
  ASSERT_TRUE(pool.hudPool);
  eng_.services.set(&pool);
  auto m = loaded();
  ingamemanager& s = *m->session();
  ASSERT_GE(s.unitmanager->actors().size(), 2u);
  Actor& pet = s.unitmanager->actors()[1];
  pet.hp = 1000.0f;
  pet.OnDamage(37.4f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, true);
  ASSERT_EQ(pool.hudPool->activeCount(), 1u);
  engine::GameObject* shown = nullptr;
  for (const auto& c : hud->children())
    if (c->activeSelf()) shown = c.get();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Find("00")->activeSelf());
  EXPECT_EQ(shown->Find("00/Label")->GetComponent<engine::ui::Label>()->text(), "37");
  for (int i = 0; i < 5; ++i) eng_.runFrame(0.25f);  // the number's own second
  EXPECT_EQ(pool.hudPool->activeCount(), 0u);
  eng_.services.set<DamageHudPool>(nullptr);
}

// A hit the player takes reaches the device's vibration that the program registers, and the
// player's switch holds it back; a run without the service takes its hits all the same.
TEST_F(StagePlayer, AHitOnThePlayerIsFeltThroughTheDevicesVibration) {
  for (bool switchedOn : {true, false}) {
    SCOPED_TRACE(switchedOn ? "vibration on" : "vibration off");
    engine::Vibration vibration;
    vibration.setEnabled(switchedOn);
    eng_.services.set(&vibration);
    auto m = loaded();
    Actor& player = m->session()->unitmanager->actors()[0];
    player.hp = 1000.0f;
    player.OnDamage(5.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, true);
    EXPECT_LT(player.hp, 1000.0f);
    EXPECT_EQ(vibration.requests(), switchedOn ? 1 : 0);
    eng_.services.set<engine::Vibration>(nullptr);
  }
  auto m = loaded();
  Actor& player = m->session()->unitmanager->actors()[0];
  player.hp = 1000.0f;
  player.OnDamage(5.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, true);
  EXPECT_LT(player.hp, 1000.0f);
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

// What pickups read of the session once per frame is read anew the next frame: a gem lying
// beyond the reach hops once the magnet passive is gained, and the pickups see the player
// where it stands in each frame.
TEST_F(StagePlayer, PickupsReadTheMagnetAndThePlayerAnewEachFrame) {
  SOTable::SkillInfo magnet;
  magnet.id = PassiveSkill::Magnet;
  magnet.skillType = SOTable::SkillInfo::eType::Passive;
  magnet.passivevalue = {0.5f};
  data_.skills.setItems({magnet});
  auto m = loaded();
  ingamemanager& s = *m->session();
  Actor& player = s.unitmanager->actors()[0];
  auto lying = [&](engine::Vector3 at) {
    auto gem = std::make_unique<bolt>(s.pickups());
    EXPECT_TRUE(gem->init(1, at));
    gem->flight.status = PickupFlight::Status::IDLE;
    gem->position.y = 0.0f;
    bolt& b = *gem;
    s.unitmanager->insertIngameObject(std::move(gem));
    return b.handle();
  };
  const UnitHandle<ingameobject> farther = lying(player.position + engine::Vector3(1.4f, 0, 0));
  const UnitHandle<ingameobject> aside = lying(player.position + engine::Vector3(0, 0, -5.0f));
  auto status = [](const UnitHandle<ingameobject>& h) { return static_cast<const bolt*>(h.get())->flight.status; };
  frame(*m);
  ASSERT_FALSE(farther.gone());
  EXPECT_EQ(status(farther), PickupFlight::Status::IDLE);
  s.playerInfo->equipSkills[0] = equipmentskill{PassiveSkill::Magnet, 1};  // reach 1.5
  frame(*m);
  EXPECT_EQ(status(farther), PickupFlight::Status::UP);
  EXPECT_EQ(status(aside), PickupFlight::Status::IDLE);
  player.position = static_cast<const bolt*>(aside.get())->position + engine::Vector3(0, 0, 1.2f);
  frame(*m);
  EXPECT_EQ(status(aside), PickupFlight::Status::UP);
}

// The waves' walk, magnet and warp lines act on the stage's own player and pickups: the walk
// turns the player's view toward its goal, the magnet calls in the gems and leaves the coin,
// and the warp rebuilds the equipment's options (one set by hand is gone) on an empty ground.
TEST_F(StagePlayer, TheWavesWalkMagnetAndWarpReachThePlayerAndItsPickups) {
  std::ofstream(folder_ / "waves" / "wave_3.txt") << "0.2,MOVETO,-6,3\n1,USEMAGNET\n3,WARPMAP,no_such_piece\n";
  SOTable::CharacterInfo hero, pet;
  hero.id = 1000;
  hero.Hp = 400;
  hero.Speed = 2.0f;  // a walk at speed 0 would end where it starts
  pet.id = 1100;
  pet.Hp = 1;
  data_.characters.setItems({hero, pet});
  start_.stageLevel = 3;
  StageParts parts = parts_.make();
  parts.makeWaves = nullptr;  // the session's own generator
  auto m = std::make_unique<gamemode>(world(), std::move(parts), start_);
  m->init();
  while (m->isLoading()) frame(*m);
  ingamemanager& s = *m->session();
  auto* player = dynamic_cast<Player*>(&s.unitmanager->actors()[0]);
  ASSERT_NE(player, nullptr);
  const engine::Vector3 start = player->position;
  auto lying = [&](int32_t kind, engine::Vector3 offset) {
    auto o = std::make_unique<bolt>(s.pickups());
    EXPECT_TRUE(o->init(kind, start + offset));
    o->flight.status = PickupFlight::Status::IDLE;
    bolt& b = *o;
    s.unitmanager->insertIngameObject(std::move(o));
    return b.handle();
  };
  const UnitHandle<ingameobject> gem = lying(1, engine::Vector3(8, 0, 0));
  const UnitHandle<ingameobject> bigGem = lying(3, engine::Vector3(0, 0, -8));
  const UnitHandle<ingameobject> coin = lying(7, engine::Vector3(12, 0, -12));
  auto runTo = [&](float seconds) {
    for (int i = 0; i < 600 && s.waveGenerator->ElapsedTime() < seconds; ++i) frame(*m);
  };

  for (int i = 0; i < 60 && !player->_moveTo; ++i) frame(*m);
  ASSERT_TRUE(player->_moveTo) << "the walk line starts a move";
  const engine::Vector3 way = player->_moveTo->to - player->_moveTo->from;
  ASSERT_GT(way.magnitude(), 0.1f);
  EXPECT_NEAR((player->viewdirection - way.normalized()).magnitude(), 0.0f, 1e-4f);

  runTo(0.9f);  // the waves' clock stands still during the walk
  EXPECT_EQ(static_cast<const bolt*>(gem.get())->flight.status, PickupFlight::Status::IDLE);
  runTo(2.8f);
  EXPECT_TRUE(gem.gone());
  EXPECT_TRUE(bigGem.gone());
  ASSERT_FALSE(coin.gone()) << "the magnet line calls only the experience gems";
  EXPECT_EQ(static_cast<const bolt*>(coin.get())->flight.status, PickupFlight::Status::IDLE);

  s.playerInfo->options.add(ItemOption::MeatHeal, OptionValues{0.5f, 1.0f});
  ASSERT_TRUE(s.playerInfo->getOptionValue(ItemOption::MeatHeal));
  runTo(3.0f);
  for (int i = 0; i < 5; ++i) frame(*m);
  ASSERT_EQ(s.waveGenerator->wavesLeft(), 0u);
  EXPECT_FALSE(s.playerInfo->getOptionValue(ItemOption::MeatHeal)) << "the options are built anew from what is worn";
  EXPECT_TRUE(coin.gone());
}

// Colour overlays in a stage ease by the pack's tween curve; a pack without one runs them
// linear and says so once for the stage.
TEST_F(StagePlayer, ColourOverlaysEaseByThePacksTweenCurve) {
  for (bool keyed : {true, false}) {
    SCOPED_TRACE(keyed ? "curve in the pack" : "no curve");
    data_.tweenCurveData.curve = keyed ? engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}) : engine::AnimationCurve();
    engine::LogCapture log;
    auto m = loaded();
    ingamemanager& s = *m->session();
    EXPECT_EQ(s.actorStage().tweenCurve(), keyed ? &data_.tweenCurveData.curve : nullptr);
    Actor& pet = s.unitmanager->actors()[1];
    pet.hp = 1000.0f;
    for (int hit = 0; hit < 2; ++hit) {
      pet.OnDamage(1.0f, std::nullopt, engine::Color{1, 0, 0, 0.5f}, 0, true);
      frame(*m);
    }
    EXPECT_EQ(log.count("the tween curve is missing"), keyed ? 0 : 1);
  }
}

// A footstep mark comes out of the pool at the step, turned about y by the facing, and goes
// back by itself after a second.
TEST_F(StagePlayer, FootstepMarksComeFromThePoolAndGoBackAfterASecond) {
  engine::Resources shipped("resources");
  EffectPool* pool = eng_.scene.CreateObject("app")->AddComponent<EffectPool>(shipped);
  auto m = loaded();
  IPlayerStage& links = m->session()->playerStage();
  links.footstep(engine::Vector3(1, 0, 2), 90.0f);
  ASSERT_EQ(pool->outCount("ravadFootstep"), 1u);
  engine::GameObject* mark = nullptr;
  for (const auto& root : eng_.scene.roots())
    if (root->activeSelf() && root->name().find("ravadFootstep") != std::string::npos) mark = root.get();
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->transform()->position(), engine::Vector3(1, 0, 2));
  const engine::Quaternion want = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
  EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(mark->transform()->localRotation, want)), 1.0f, 1e-4f);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      frame(*m);
      eng_.scene.frame();  // the pool's timers
    }
  };
  frames(50);
  EXPECT_EQ(pool->outCount("ravadFootstep"), 1u);  // still on the ground
  frames(20);
  EXPECT_EQ(pool->outCount("ravadFootstep"), 0u);
}

// The player's kept effects come out of the scene's pool, follow where they are moved and go
// back when returned; a pickup's hop shows the pooled "itemget".
TEST_F(StagePlayer, KeptEffectsAndThePickupHopComeFromTheScenesPool) {
  engine::Resources shipped("resources");
  EffectPool* pool = eng_.scene.CreateObject("app")->AddComponent<EffectPool>(shipped);
  auto m = loaded();
  ingamemanager& s = *m->session();
  IPlayerStage& links = s.playerStage();
  const EffectTicket shield = links.takeEffect("Shield", engine::Vector3(1, 0.5f, 2));
  EXPECT_NE(shield, 0);
  EXPECT_EQ(pool->outCount("Shield"), 1u);
  links.moveEffect(shield, engine::Vector3(3, 0.5f, 2));
  bool found = false;
  for (const auto& root : eng_.scene.roots()) {
    if (root->activeSelf() && root->name().find("Shield") != std::string::npos) {
      found = true;
      EXPECT_EQ(root->transform()->position(), engine::Vector3(3, 0.5f, 2));
    }
  }
  EXPECT_TRUE(found);
  links.returnEffect("Shield", shield);
  EXPECT_EQ(pool->outCount("Shield"), 0u);
  links.returnEffect("Shield", shield);  // twice: nothing
  EXPECT_NE(links.takeEffect("no_such_effect", {}), 0);  // logged; the ticket still counts

  const engine::Vector3 at = s.unitmanager->actors()[0].position + engine::Vector3(0.5f, 0, 0);
  auto gem = std::make_unique<bolt>(s.pickups());
  ASSERT_TRUE(gem->init(1, at));
  gem->flight.status = PickupFlight::Status::IDLE;
  gem->position.y = 0.0f;
  s.unitmanager->insertIngameObject(std::move(gem));
  frame(*m);
  EXPECT_EQ(pool->outCount("itemget"), 1u);
}

}  // namespace
