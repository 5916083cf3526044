// The player: hit points and attack from worn items, bonuses, DNA, passives and options;
// the kill rewards; the damage chain with shields, invincibility, the hit gate and the last
// stand; option and granted revives with the bomb; walking and the camera ease; the hand-over
// of finished skill slots.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "actors/Player.h"
#include "actors/skill.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "tests/actors/FakeActorStage.h"
#include "tests/actors/FakePlayerStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using actortest::FakePlayerStage;
using engine::Vector3;

namespace {

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kFrame = 1.0f / 60.0f;

class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    skill::ResetServices();
    stage.addRow(1000);  // Hp 100, force 7
  }
  void TearDown() override { skill::ResetServices(); }

  // Set the options, passives, worn items and bonuses before calling this, since init works out
  // the maximum hit points from them. Each call replaces the player, so a reference from an
  // earlier call is no longer valid.
  Player& make() {
    player = std::make_unique<Player>();
    player->attach(stage);
    player->link(links);
    EXPECT_TRUE(player->init(Point(128, 128), 1000, "idle", Direction::R));
    stage.hero = player->handle();
    return *player;
  }
  void frames(Player& p, float seconds) {
    // The added half rounds to the nearest frame: 0.1 s must give 6 frames even if the product
    // comes out slightly under 6.
    for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) p.process(kFrame);
  }
  void hit(Player& p, float damage) { p.OnDamage(damage, std::nullopt, kWhite, 0, false); }

  FakeActorStage stage;
  FakePlayerStage links;
  // Declared last and so destroyed first, while the two stages it is attached to still exist.
  std::unique_ptr<Player> player;
};

// The grade counts from 0 and picks an entry in the item's value lists, while the level counts
// from 1: at grade 1, level 3 the item of the first test gives 60 + 2 x 20 = 100.
struct Worn {
  EParts part;
  int32_t id, grade, level;
};

// The order of the bonuses shows in the numbers. The DNA raises only what the parts give: 100 +
// 100 x 1.5 = 250. Passive 301 raises the row's 100 to 120, and option 39 then takes half of that
// on top, 180. A worn item that cannot be read adds nothing, and the row's 100 remains.
TEST_F(PlayerFixture, MaxHpFromHpPartsBonusesDnaPassiveAndOption) {
  links.addItem(1, {10, 20}, {50, 60});   // grade 1 at level 3: 60 + 2 x 20 = 100
  links.addItem(2, {5}, {15});            // grade 0 at level 1: 15
  links.addItem(3, {10}, {50});           // too short for grade 1
  struct Case {
    const char* name;
    std::vector<Worn> worn;
    float statsUp, bonusHp, passive301, option39, want;
  };
  const Case cases[] = {
      {"nothing worn", {}, 0, 0, 0, 0, 100},
      {"armor", {{EParts::Armor, 1, 1, 3}}, 0, 0, 0, 0, 200},
      {"three hp parts", {{EParts::Armor, 1, 1, 3}, {EParts::Pants, 2, 0, 1}, {EParts::Shoes, 2, 0, 1}}, 0, 0, 0, 0, 230},
      {"an attack part adds no hp", {{EParts::Weapon, 1, 1, 3}, {EParts::Gloves, 2, 0, 1}}, 0, 0, 0, 0, 100},
      {"dna statsUp", {{EParts::Armor, 1, 1, 3}}, 0.5f, 0, 0, 0, 250},
      {"stage hp", {{EParts::Armor, 1, 1, 3}}, 0, 30, 0, 0, 230},
      {"passive 301 on the row's hp", {}, 0, 0, 0.2f, 0, 120},
      {"option 39 on base and passive", {}, 0, 0, 0.2f, 0.5f, 180},
      {"grade past the tables", {{EParts::Armor, 1, 12, 3}}, 0, 0, 0, 0, 100},
      {"negative grade", {{EParts::Armor, 1, -1, 3}}, 0, 0, 0, 0, 100},
      {"no row", {{EParts::Armor, 99, 0, 1}}, 0, 0, 0, 0, 100},
      {"values shorter than the grade", {{EParts::Armor, 3, 1, 1}}, 0, 0, 0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    links.worn.clear();
    for (const Worn& w : c.worn) links.worn[w.part] = {w.id, w.grade, w.level};
    links.dnaValues.statsUp = c.statsUp;
    links.bonus = StageBonus{0, c.bonusHp, 0};
    stage.passives.clear();
    stage.options.clear();
    if (c.passive301 > 0) stage.passives[PassiveSkill::MaxHealth] = c.passive301;
    if (c.option39 > 0) stage.options[ItemOption::MaxHealth] = {c.option39, 0, 0};
    // Made last, when this case's items and bonuses are all in place. The hit points must then
    // start at the full maximum.
    Player& p = make();
    EXPECT_FLOAT_EQ(p.GetMaxHp(), c.want);
    EXPECT_FLOAT_EQ(p.hp, c.want);
  }
}

// The maximum is worked out at set-up and five times more, and the bad grade would be met each
// time. The capture starts before make(), so that a line logged during init is counted too.
TEST_F(PlayerFixture, BadItemIsLoggedOncePerText) {
  links.addItem(1, {10}, {50});
  links.worn[EParts::Armor] = {1, 12, 1};
  engine::LogCapture log;
  Player& p = make();
  for (int i = 0; i < 5; ++i) p.GetMaxHp();
  const std::vector<engine::LogLine> lines = log.lines();
  const auto n = std::count_if(lines.begin(), lines.end(),
                               [](const engine::LogLine& l) { return l.text.find("grade 12") != std::string::npos; });
  EXPECT_EQ(n, 1);
}

// Force 7 and the weapon's 13 make 20. Buffs are summed before they are applied, 20 x 1.3 = 26,
// where one after the other would give 26.4. Passive 306 raises the force alone, 10.5 + 13 = 23.5,
// and the growth from kills raises the total to 22.
TEST_F(PlayerFixture, AttackFromPartsBuffsOptionPassiveAndKillGrowth) {
  links.addItem(1, {2}, {13});  // level 1: 13
  links.worn[EParts::Weapon] = {1, 0, 1};
  struct Case {
    const char* name;
    float bonusAtk;
    std::vector<float> attackBuffs;
    float option37, hpShare, passive306, growth, want;
  };
  const Case cases[] = {
      {"row force and weapon", 0, {}, 0, 1, 0, 0, 20},
      {"stage atk", 10, {}, 0, 1, 0, 0, 30},
      {"two option-1 buffs both count", 0, {0.1f, 0.2f}, 0, 1, 0, 0, 26},
      {"option 37 at exactly half", 0, {}, 0.5f, 0.5f, 0, 0, 30},
      {"option 37 below half", 0, {}, 0.5f, 0.49f, 0, 0, 20},
      {"passive 306 on force only", 0, {}, 0, 1, 0.5f, 0, 23.5f},
      {"kill growth on everything", 0, {}, 0, 1, 0, 0.1f, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    links.bonus = StageBonus{c.bonusAtk, 0, 0};
    links.refresh = [&](bool, IEquipmentPlayer& e) {
      // Clears before inserting, so that a second refresh of the same player does not count the
      // buffs twice.
      e.clearBuffs();
      for (float v : c.attackBuffs) e.insertBuff(BuffType::AttackUp, -1, -1, v);
    };
    stage.options.clear();
    stage.passives.clear();
    if (c.option37 > 0) stage.options[ItemOption::HealthyAttack] = {c.option37, 0, 0};
    if (c.passive306 > 0) stage.passives[PassiveSkill::Attack] = c.passive306;
    Player& p = make();
    // Set after make(), because init fills the hit points up. Option 37 still holds at exactly
    // half and is gone at 0.49.
    p.hp = p.maxhp * c.hpShare;
    p.addAttackRate = c.growth;
    EXPECT_FLOAT_EQ(p.getAttk(), c.want);
  }
}

// The option reads as: every 10 kills, add 0.1, up to 0.25. The third step would reach 0.3 and is
// held at 0.25, where the fourth leaves it.
TEST_F(PlayerFixture, KillStepsRaiseAttackRateUpToTheCap) {
  stage.options[ItemOption::KillAttack] = {10, 0.1f, 0.25f};
  Player& p = make();
  struct Step {
    int32_t kill;
    float rate;
  };
  const Step steps[] = {{9, 0}, {10, 0.1f}, {19, 0.1f}, {20, 0.2f}, {30, 0.25f}, {40, 0.25f}};
  int32_t k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.kill);
    // Kills are added one at a time with a call after each, as a multiple of ten is noticed only
    // when the count stands on it. The count runs on from step to step.
    while (k < s.kill) {
      links.killCount = ++k;
      p.GenerateShield();
    }
    EXPECT_FLOAT_EQ(p.addAttackRate, s.rate);
  }
}

// The option gives 3 charges at every fifth kill. The tenth kill comes after one charge was used
// and fills up to 3 again, without adding 3 to the rest, and the shield effect already showing is
// kept.
TEST_F(PlayerFixture, KillShieldRefillsWithOneEffect) {
  stage.options[ItemOption::KillShield] = {5, 3, 0};
  Player& p = make();
  links.killCount = 4;
  p.GenerateShield();
  EXPECT_EQ(p.shieldCount, 0);
  links.killCount = 5;
  p.GenerateShield();
  EXPECT_EQ(p.shieldCount, 3);
  hit(p, 10);
  links.killCount = 10;
  p.GenerateShield();
  EXPECT_EQ(p.shieldCount, 3);
  EXPECT_EQ(links.effectsOut("Shield"), 1u);
}

// The defence is subtracted, but a hit always takes at least 1: 30 - 25 leaves 5, while 25 - 25
// and 10 - 25 both give 1. Without a stage bonus the whole 10 lands.
TEST_F(PlayerFixture, StageDefenceFloorsAtOne) {
  struct Case {
    float damage;
    std::optional<float> def;
    float want;
  };
  const Case cases[] = {{10, 25.0f, 1}, {30, 25.0f, 5}, {25, 25.0f, 1}, {10, std::nullopt, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    links.bonus = c.def ? std::optional<StageBonus>(StageBonus{0, 0, *c.def}) : std::nullopt;
    Player& p = make();
    hit(p, c.damage);
    EXPECT_FLOAT_EQ(p.hp, 100 - c.want);
  }
}

// Three charges take three hits. Without option 59 the fourth hit costs 10; with it, the breaking
// shield leaves a spell of invincibility that is still running half a second later, when the
// fourth hit comes.
TEST_F(PlayerFixture, ShieldAbsorbsItsHitsThenOption59GuardsOrTheNextHitLands) {
  struct Case {
    bool option59;
    float hpAfterFourth;
  };
  for (const Case& c : {Case{false, 90}, Case{true, 100}}) {
    SCOPED_TRACE(c.option59);
    stage.options.clear();
    stage.options[ItemOption::KillShield] = {1, 3, 0};
    if (c.option59) stage.options[ItemOption::ShieldBreakGuard] = {2, 0, 0};
    Player& p = make();
    links.killCount = 1;
    p.GenerateShield();
    for (int i = 0; i < 3; ++i) {
      hit(p, 10);
      // Half a second is longer than the gate that drops a hit soon after another, so each of the
      // three hits really uses up a charge.
      frames(p, 0.5f);
    }
    EXPECT_FLOAT_EQ(p.hp, 100);
    EXPECT_EQ(p.shieldCount, 0);
    EXPECT_EQ(p.ShieldObj, 0);
    EXPECT_EQ(links.effectsOut("Shield"), 0u);
    if (c.option59) {
      EXPECT_GT(p.InvincibilitTime, 0.0f);
    }
    hit(p, 10);
    EXPECT_FLOAT_EQ(p.hp, c.hpAfterFourth);
  }
}

// After a hit that lands, one 0.1 s later is dropped and one 0.2 s later lands. A test that needs
// a second hit to count has to leave at least that much time.
TEST_F(PlayerFixture, HitGateDropsAHitSoonAfterAndLetsALaterOneLand) {
  struct Case {
    float gap;
    float hpAfter;
  };
  for (const Case& c : {Case{0.1f, 90}, Case{0.2f, 80}}) {
    SCOPED_TRACE(c.gap);
    Player& p = make();
    hit(p, 10);
    frames(p, c.gap);
    hit(p, 10);
    EXPECT_FLOAT_EQ(p.hp, c.hpAfter);
  }
}

// The two halves are applied one after the other. Added together they would remove the whole hit,
// so the 90 also shows how they combine.
TEST_F(PlayerFixture, HitsRunThroughPassiveAndDamageCutBuffs) {
  stage.passives[PassiveSkill::DamageTaken] = 0.5f;
  stage.options[ItemOption::HitArmor] = {5, 0.5f, 10};  // a 5 s cut of half, every 10 s
  Player& p = make();
  hit(p, 40);  // the cut is in place before the hit: 40 -> 20 -> 10
  EXPECT_FLOAT_EQ(p.hp, 90);
  EXPECT_EQ(links.vibrations, 1);
}

// The DNA value 3 is the length in seconds of the invincibility that follows the last stand.
// Waiting 3.1 s lets it run out, and the next lethal hit then kills, because the last stand is
// used up.
TEST_F(PlayerFixture, LastStandSavesOnceThenALethalHitKills) {
  links.dnaValues.immortal = 3;
  Player& p = make();
  hit(p, 500);
  EXPECT_FLOAT_EQ(p.hp, 1);
  EXPECT_FLOAT_EQ(p.InvincibilitTime, 3);
  EXPECT_EQ(links.effectsOut("Shield"), 1u);
  hit(p, 500);
  EXPECT_FLOAT_EQ(p.hp, 1);  // invincible
  frames(p, 3.1f);
  hit(p, 500);
  EXPECT_FLOAT_EQ(p.hp, 0);
  EXPECT_TRUE(p.isAction("dead"));
}

// The first value of option 41 or 42 is the share of the maximum to come back with: 50 or 30.
// Option 48 leaves that share alone and just adds the buffs. A revive by option is not reported as
// a death; the second death is, and it leaves the stage a callback for a granted revive.
TEST_F(PlayerFixture, OptionRevivesComeBackOnceThenTheDeathIsReported) {
  struct Case {
    const char* name;
    std::map<int32_t, OptionValues> options;
    float hpAfterRevive;
    int attackBuffs;
  };
  const Case cases[] = {
      {"option 41", {{ItemOption::Revive, {0.5f, 0, 0}}}, 50, 0},
      {"option 42 wins with its buffs", {{ItemOption::Revive, {0.5f, 0, 0}}, {ItemOption::ReviveStrong, {0.3f, 0.2f, 0.1f}}}, 30, 1},
      {"option 48 adds buffs", {{ItemOption::Revive, {0.5f, 0, 0}}, {ItemOption::ReviveBuff, {0, 0.2f, 0.1f}}}, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options = c.options;
    Player& p = make();
    int deaths = 0;
    p.OnDead = [&] { ++deaths; };
    hit(p, 500);
    ASSERT_TRUE(p.isAction("dead"));
    // Without a skeleton the death lasts one second, so 1.5 s covers both the death and the return
    // to "idle".
    frames(p, 1.5f);
    EXPECT_TRUE(p.isAction("idle"));
    EXPECT_FLOAT_EQ(p.hp, c.hpAfterRevive);
    int buffs = 0;
    p.FindBuff(BuffType::AttackUp, [&](Buff&) { ++buffs; });
    EXPECT_EQ(buffs, c.attackBuffs);
    EXPECT_EQ(deaths, 0);
    frames(p, 0.5f);
    hit(p, 500);
    frames(p, 3.0f);
    EXPECT_TRUE(p.isAction("dead"));
    EXPECT_EQ(deaths, 1);  // reported once over many frames
    EXPECT_TRUE(static_cast<bool>(links.onRevive));
  }
}

// The extra revive is moved from the option into the player's own count, and the option is then
// set to 0 on the stage, so a later look at it grants nothing more. The first revive uses the
// count up.
TEST_F(PlayerFixture, Option49GrantsItsExtraRevivesOnce) {
  stage.options[ItemOption::Revive] = {0.5f, 0, 0};
  stage.options[ItemOption::ExtraRevives] = {1, 0, 0};
  Player& p = make();
  hit(p, 500);
  frames(p, 1.5f);
  EXPECT_TRUE(p.isAction("idle"));
  EXPECT_EQ(p.resurrection, 0);
  ASSERT_TRUE(links.optionZeroed.count(ItemOption::ExtraRevives));
  EXPECT_FLOAT_EQ(links.optionZeroed[ItemOption::ExtraRevives], 0);
}

// Kinds 0 and 2 bring back the full hit points, kinds 1 and 3 half of them. The revive also queues
// a bomb on the stage, whose damage and sound come when the test runs it.
TEST_F(PlayerFixture, GrantedReviveRestoresByKindAndBombsEveryEnemy) {
  struct Case {
    int32_t revivalType;
    float hp;
  };
  for (const Case& c : {Case{0, 100}, Case{1, 50}, Case{2, 100}, Case{3, 50}}) {
    SCOPED_TRACE(c.revivalType);
    links.revival = c.revivalType;
    links.bombs.clear();
    links.sounds.clear();
    Player& p = make();
    CountingActor enemy, friendPet;
    stage.addRow(2001).Hp = 1000;
    enemy.attach(stage);
    friendPet.attach(stage);
    ASSERT_TRUE(enemy.init(Vector3(1, 0, 0), 2001, "idle", Direction::L));
    ASSERT_TRUE(friendPet.init(Vector3(2, 0, 0), 2001, "idle", Direction::L));
    // The pet shares the enemy's row, so its team is the one thing that can spare it from the
    // bomb.
    friendPet.team = Team::TEAM_A;
    links.actors = {&p, &friendPet, &enemy};
    hit(p, 500);
    frames(p, 1.5f);
    ASSERT_TRUE(links.onRevive);
    links.onRevive();
    EXPECT_FLOAT_EQ(p.hp, c.hp);
    EXPECT_TRUE(p.isAction("idle"));
    EXPECT_FLOAT_EQ(p.InvincibilitTime, 2);
    ASSERT_EQ(links.bombs.size(), 1u);
    links.bombs[0]();
    EXPECT_FLOAT_EQ(enemy.hp, 1000 - 10 * p.getAttk());
    EXPECT_FLOAT_EQ(friendPet.hp, 1000);
    EXPECT_EQ(links.sounds, (std::vector<std::string>{"revive", "bombacq"}));
  }
}

// The ease takes ten seconds, 0.25 + 9.75, while the player stands still. The position is set
// directly and not through the stick, because walking would start the ease again.
TEST_F(PlayerFixture, CameraReachesTheStandingPlayerAfterTenSeconds) {
  Player& p = make();
  p.position = Vector3(5, 0, 3);
  links.camera = Vector3(0, 0, 0);
  frames(p, 0.25f);
  EXPECT_LT(links.camera.x, 2.5f);  // the ease starts slowly
  EXPECT_GT(links.camera.x, 0.0f);
  frames(p, 9.75f);
  EXPECT_FLOAT_EQ(links.camera.x, 5.0f);
  EXPECT_FLOAT_EQ(links.camera.z, 3.0f);
}

// The bar shows 75 of 100 hit points, and a cool-down of 1/120 s out of 1/30 s, which is 0.25. It
// lies on the line from the camera to the player, 51 units along: y is 60 - 30.6 and z is -76 +
// 40.8.
TEST_F(PlayerFixture, HpBarFillsAndSits51UnitsFromTheCamera) {
  Player& p = make();
  p.skills.push_back(std::make_unique<skill>(58, 1));  // no row: a cool-down of 1/30 s
  p.position = Vector3(3, 0, 4);
  links.mainCamera = Vector3(3, 60, -76);  // 100 away: (0, -60, 80) / 100 toward the player
  hit(p, 25);
  p.process(1.0f / 120.0f);
  ASSERT_TRUE(links.bar.has_value());
  EXPECT_FLOAT_EQ(links.bar->hp, 0.75f);
  EXPECT_NEAR(links.bar->cool, 0.25f, 1e-4f);
  EXPECT_NEAR(links.bar->at.x, 3.0f, 1e-4f);
  EXPECT_NEAR(links.bar->at.y, 60.0f - 0.6f * 51.0f, 1e-3f);
  EXPECT_NEAR(links.bar->at.z, -76.0f + 0.8f * 51.0f, 1e-3f);
  p.Release();
  EXPECT_FALSE(links.bar.has_value());
}

// The position is noted right at the release and compared after half a second, so the player must
// stop at once, with no coasting as the pet has.
TEST_F(PlayerFixture, WalksUnderTheStickAndStandsWhenReleased) {
  Player& p = make();
  links.axis = engine::Vector2(0, 1);
  frames(p, 1.0f);
  EXPECT_TRUE(p.isAction("run"));
  EXPECT_GT(p.position.z, 0.0f);
  EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.viewdirection.z, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(p.scrollTime, kFrame);  // moving restarts the ease each frame
  links.axis = engine::Vector2(0, 0);
  const Vector3 stop = p.position;
  frames(p, 0.5f);
  EXPECT_TRUE(p.isAction("idle"));
  EXPECT_FLOAT_EQ(p.position.z, stop.z);
  EXPECT_NEAR(p.viewdirection.z, 1.0f, 1e-6f);  // keeps facing the last direction
}

// A frame as long as the cool-down finishes the slot. A fresh clone takes over its index, so the
// order of the slots holds, and the finished one moves to the back with isEnd set until it is
// done. The clone keeps the weapon flag and the script name, and its processCount goes on from the
// old one.
TEST_F(PlayerFixture, FinishedSlotIsClonedIntoItsIndexAndLeavesWhenDone) {
  Player& p = make();
  auto slot = std::make_unique<skill>(55, 1);  // no row: a cool-down of 1/30 s, no script
  slot->isWeponSkill = true;
  slot->scriptFilename = "blade";
  p.skills.push_back(std::move(slot));
  p.AttackChecker = false;
  // Kept only to compare addresses. The next frame destroys that skill, so the pointer must not be
  // followed after it.
  const skill* first = p.skills[0].get();
  p.process(1.0f / 30.0f);
  ASSERT_EQ(p.skills.size(), 2u);
  EXPECT_NE(p.skills[0].get(), first);
  EXPECT_EQ(p.skills[1].get(), first);
  EXPECT_TRUE(p.skills[1]->isEnd);
  EXPECT_FALSE(p.skills[0]->isEnd);
  EXPECT_TRUE(p.skills[0]->isWeponSkill);
  EXPECT_EQ(p.skills[0]->scriptFilename, "blade");
  EXPECT_EQ(p.skills[0]->processCount, 1);
  EXPECT_TRUE(p.AttackChecker);
  p.process(1.0f / 30.0f);
  ASSERT_EQ(p.skills.size(), 2u);  // the old one finished and left; the new one handed over
  EXPECT_EQ(p.skills[0]->processCount, 2);
  EXPECT_TRUE(p.skills[1]->isEnd);
}

// An option's value is taken off the rate: 0.2 leaves 0.8. When both are present, option 17
// replaces option 11 for the weapon slot too; the two are not added, which would give 0.4 there
// instead of 0.6.
TEST_F(PlayerFixture, CastRateOptionsByWeaponOrAll) {
  struct Case {
    const char* name;
    std::optional<float> opt11, opt17;
    float weaponRate, otherRate;
  };
  const Case cases[] = {{"option 11 weapon only", 0.2f, std::nullopt, 0.8f, 1.0f},
                        {"option 17 every slot and wins", 0.2f, 0.4f, 0.6f, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options.clear();
    if (c.opt11) stage.options[ItemOption::WeaponCastRate] = {*c.opt11, 0, 0};
    if (c.opt17) stage.options[ItemOption::CastRate] = {*c.opt17, 0, 0};
    Player& p = make();
    p.skills.push_back(std::make_unique<skill>(56, 1));
    p.skills.push_back(std::make_unique<skill>(57, 1));
    p.skills[0]->isWeponSkill = true;
    // Much shorter than the cool-down of 1/30 s, so no slot finishes and both indices still hold
    // the skills made above.
    p.process(0.001f);
    EXPECT_FLOAT_EQ(p.skills[0]->castrate, c.weaponRate);
    EXPECT_FLOAT_EQ(p.skills[1]->castrate, c.otherRate);
  }
}

// Option 45's waves come with a hit that lands, never with one the gate or invincibility drops.
TEST_F(PlayerFixture, HurtWavesComeOnlyWithHitsThatLand) {
  struct Case {
    const char* name;
    float invincible;     // seconds before the hits
    float secondHitAfter;  // seconds after the first; below 0: no second hit
    size_t waves;
  };
  const Case cases[] = {{"one landed hit", 0, -1, 1},
                        {"a second hit inside the gate", 0, 0.1f, 1},
                        {"a second hit after the gate", 0, 0.2f, 2},
                        {"invincible", 1.0f, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three values are the wave's range, its damage multiplier and its knockback; the checks
    // below find them in that order.
    stage.options[ItemOption::HurtWave] = {2.5f, 1.5f, 0.75f};
    stage.fields.clear();
    Player& p = make();
    p.position = Vector3(3, 0, 4);
    // Set after make(), on the new player, so that the hit meets invincibility and no wave may
    // start.
    p.InvincibilitTime = c.invincible;
    hit(p, 5);
    if (c.secondHitAfter >= 0) {
      frames(p, c.secondHitAfter);
      hit(p, 5);
    }
    ASSERT_EQ(stage.fields.size(), c.waves);
    for (const FakeActorStage::Field& f : stage.fields) {
      EXPECT_EQ(f.kind, "CircularWaves");
      EXPECT_EQ(f.at, Vector3(3, 0, 4));
      EXPECT_FLOAT_EQ(f.range, 2.5f);
      EXPECT_FLOAT_EQ(f.damageMultiply, 1.5f);
      EXPECT_FLOAT_EQ(f.duration, 1.0f);
      EXPECT_EQ(f.type, 1);
      EXPECT_FLOAT_EQ(f.knockback, 0.75f);
    }
  }
}

// Option 56's waves come in the frame after the hit points rose, once per rise.
TEST_F(PlayerFixture, HealWavesComeWhenTheHitPointsRose) {
  struct Case {
    const char* name;
    float change;  // to the hit points between two frames
    size_t waves;
  };
  for (const Case& c : {Case{"healed", 10, 1}, Case{"unchanged", 0, 0}, Case{"hurt", -10, 0}}) {
    SCOPED_TRACE(c.name);
    stage.options[ItemOption::HealWave] = {3.0f, 2.0f, 0};
    stage.fields.clear();
    Player& p = make();
    p.hp = 50;
    // Setting the hit points from 100 to 50 is a fall, which must start no wave. These frames let
    // the player take 50 as the value to compare with.
    frames(p, 0.1f);  // the last frame's hit points are now 50
    ASSERT_TRUE(stage.fields.empty());
    p.hp += c.change;
    // Thirty frames follow the change, so a wave repeated while the hit points stay high would
    // show in the count.
    frames(p, 0.5f);
    ASSERT_EQ(stage.fields.size(), c.waves);
    for (const FakeActorStage::Field& f : stage.fields) {
      EXPECT_EQ(f.kind, "CircularWaves");
      EXPECT_FLOAT_EQ(f.range, 3.0f);
      EXPECT_FLOAT_EQ(f.damageMultiply, 2.0f);
      EXPECT_FLOAT_EQ(f.duration, 1.0f);
      EXPECT_EQ(f.type, 1);
      EXPECT_FLOAT_EQ(f.knockback, 0.0f);
    }
  }
}

// Options 67 and 68 count walking time only: each fires when its clock passes A, then
// starts again; standing still, nothing happens.
TEST_F(PlayerFixture, WalkingHealsAndRadiatesByTheTimeWalked) {
  // At 60 frames a second the clock first passes 0.51 at frame 31 and, started again, at frame 62.
  // So 0.5 s (30 frames) gives nothing, 0.6 s (36) one step and 1.05 s (63) two, and each step
  // heals 0.1 of the maximum, 10 points.
  struct Case {
    const char* name;
    bool walking;
    float seconds;
    float startHp;
    float hp;
    size_t fields;
  };
  const Case cases[] = {{"walked past the first step", true, 0.6f, 50, 60, 1},
                        {"walked past two steps", true, 1.05f, 50, 70, 2},
                        {"not yet one step", true, 0.5f, 50, 50, 0},
                        {"capped at the maximum", true, 0.6f, 95, 100, 1},
                        {"standing", false, 2.0f, 50, 50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options.clear();
    stage.options[ItemOption::MovingHeal] = {0.51f, 0.1f, 0};
    stage.options[ItemOption::MovingRadiation] = {0.51f, 4.0f, 0};
    stage.fields.clear();
    Player& p = make();
    p.hp = c.startHp;
    links.axis = c.walking ? engine::Vector2(1, 0) : engine::Vector2(0, 0);
    frames(p, c.seconds);
    EXPECT_FLOAT_EQ(p.hp, c.hp);
    ASSERT_EQ(stage.fields.size(), c.fields);
    for (const FakeActorStage::Field& f : stage.fields) {
      EXPECT_EQ(f.kind, "RadiationFields");
      EXPECT_FLOAT_EQ(f.range, 0.51f);  // the option's interval is also its range
      EXPECT_FLOAT_EQ(f.damageMultiply, 4.0f);
      EXPECT_FLOAT_EQ(f.duration, 1.0f);
      EXPECT_EQ(f.type, 1);
    }
  }
}

// Passive 305 heals its share of the maximum every cool-down of its level; option 46 adds to
// the heal; the maximum is never passed; without a cool-down for its level it never heals.
TEST_F(PlayerFixture, RepairHealsEveryCooldownWithOption46AndUpToTheMaximum) {
  // 1.99 s lies between frame 119 (1.983 s) and frame 120 (2.0 s), so the frame of the heal is
  // certain despite rounding. The heal is 0.1 of 100, and option 46 adds half of that: 50 becomes
  // 65.
  struct Case {
    const char* name;
    std::optional<float> cooltime;
    std::optional<float> bonus;
    float startHp;
    float before, after;  // just before the cool-down, and at it
  };
  const Case cases[] = {{"share of the maximum", 1.99f, std::nullopt, 50, 50, 60},
                        {"option 46 adds half", 1.99f, 0.5f, 50, 50, 65},
                        {"capped at the maximum", 1.99f, std::nullopt, 95, 95, 100},
                        {"no cool-down for the level", std::nullopt, std::nullopt, 50, 50, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.options.clear();
    if (c.bonus) stage.options[ItemOption::RepairBonus] = {*c.bonus, 0, 0};
    stage.passives[PassiveSkill::Repair] = 0.1f;
    links.cooltimes.clear();
    if (c.cooltime) links.cooltimes[PassiveSkill::Repair] = *c.cooltime;
    Player& p = make();
    p.hp = c.startHp;
    for (int i = 0; i < 119; ++i) p.process(kFrame);  // 1.983 s
    EXPECT_FLOAT_EQ(p.hp, c.before);
    p.process(kFrame);  // 2.0 s
    EXPECT_FLOAT_EQ(p.hp, c.after);
  }
  stage.passives.clear();
}

// The fog ring: asked for the stage's sight widened by the DNA's share, carried on the
// player, and gone with it; a stage without fog asks for none.
TEST_F(PlayerFixture, FogRingFollowsThePlayerAndLeavesWithIt) {
  // A sight of 4 widened by half asks for a ring of 6. Zero is still a stage with fog and asks for
  // a ring of 0; a negative sight asks for none.
  struct Case {
    float sight, eyesight;
    std::vector<float> rings;
  };
  for (const Case& c : {Case{4.0f, 0.5f, {6.0f}}, Case{0.0f, 0.5f, {0.0f}}, Case{-1.0f, 0.5f, {}}}) {
    SCOPED_TRACE(c.sight);
    engine::Clock clock;
    engine::Scene scene(clock);
    links.fogScene = &scene;
    links.fog = c.sight;
    links.dnaValues.eyesightPercent = c.eyesight;
    links.fogRings.clear();
    Player& p = make();
    EXPECT_EQ(links.fogRings, c.rings);
    EXPECT_EQ(static_cast<bool>(p.fog), !c.rings.empty());
    p.position = Vector3(2, 0, -1);
    p.process(kFrame);
    if (engine::GameObject* ring = p.fog.get()) {
      EXPECT_EQ(ring->transform()->position(), Vector3(2, 0, -1));
    }
    // A handle of the test's own, to see that the ring itself is gone after Release and not just
    // the player's hold on it. The scene's frame has to run first, as that is when the object is
    // removed.
    engine::Handle<engine::GameObject> ring = p.fog;
    p.Release();
    scene.frame();
    EXPECT_FALSE(ring.get());
    // The scene is local to this case, so the player goes and the stage's pointer is cleared
    // before the scene is destroyed.
    player.reset();
    links.fogScene = nullptr;
  }
}

// A skeleton's death lasts its "dead" clip, however long; without one the player waits a
// second.
TEST_F(PlayerFixture, TheDeathEndsWithTheSkeletonsDeadClip) {
  // Set before make(), because the player's renderer is created during init.
  stage.skeletalRenderers = true;
  Player& p = make();
  int reported = 0;
  p.OnDead = [&] { ++reported; };
  hit(p, 500);
  ASSERT_TRUE(p.isAction("dead"));
  // Two seconds are well past the one-second wait used without a skeleton, so a death that still
  // ran on that timer would already have been reported.
  frames(p, 2.0f);
  EXPECT_EQ(reported, 0);  // the clip is still playing
  stage.lastRenderer->clipDone = true;
  p.process(kFrame);
  EXPECT_EQ(reported, 1);
  stage.skeletalRenderers = false;
}

// The facing arrow lies on the ground in the last stick direction, 0.9 away pointing down the
// screen and 1.35 up it; it hides at death and goes with the player.
TEST_F(PlayerFixture, FacingArrowFollowsTheStickAndHidesAtDeath) {
  // Sideways the distance is 1.125, midway between 0.9 down and 1.35 up. The stick (-3, 0) shows
  // that only the direction counts and not how far the stick is pushed.
  engine::Clock clock;
  engine::Scene scene(clock);
  links.fogScene = &scene;
  Player& p = make();
  EXPECT_EQ(links.indicators, 1);
  ASSERT_TRUE(p.indicator);
  struct Case {
    engine::Vector2 stick;
    Vector3 offset;
    float yaw;
  };
  const Case cases[] = {{{0, -1}, {0, 0, -0.9f}, 180},
                        {{0, 1}, {0, 0, 1.35f}, 0},
                        {{1, 0}, {1.125f, 0, 0}, 90},
                        {{-3, 0}, {-1.125f, 0, 0}, 270}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    links.axis = c.stick;
    p.process(kFrame);
    engine::Transform* arrow = p.indicator->transform();
    // Taken relative to the player, who walks in the same frame, so the arrow has to be placed
    // after the move.
    const Vector3 off = arrow->position() - p.position;
    EXPECT_NEAR(off.x, c.offset.x, 1e-4f);
    EXPECT_NEAR(off.z, c.offset.z, 1e-4f);
    const engine::Quaternion want = engine::Quaternion::Euler(90.0f, c.yaw, 0.0f);
    // A quaternion and its negative are the same turn, so the absolute value of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(arrow->localRotation, want)), 1.0f, 1e-4f);
  }
  links.axis = {};
  hit(p, 500);
  EXPECT_FALSE(p.indicator->activeSelf());
  engine::Handle<engine::GameObject> arrow = p.indicator;
  p.Release();
  scene.frame();
  EXPECT_FALSE(arrow.get());
  player.reset();
  links.fogScene = nullptr;
}

// Track 2 carries the wind, strong while walking and mild while standing, set only when it
// changes; track 0 starts its walking or standing clip again whenever it has ended.
TEST_F(PlayerFixture, WindFollowsWalkingAndTheBodyClipRestartsAtItsEnd) {
  // The steps share one player and build on each other: a wind clip is expected only where the
  // stick changes between walking and standing. clipDone stays set for the whole step, so the body
  // clip starts again in each of its frames, 3 and then 2 times.
  Player& p = make();
  actortest::RecordingRenderer& r = *stage.lastRenderer;
  const auto count = [&](const std::string& call) {
    return std::count(r.calls.begin(), r.calls.end(), call);
  };
  struct Step {
    engine::Vector2 stick;
    bool ended;
    int frames;
    const char* wind;
    const char* body;
    long bodyStarts;
  };
  const Step steps[] = {{{1, 0}, false, 3, "setClipLayer(2,wind-strong,loop)", "setClipname(run)", 1},
                        {{1, 0}, true, 3, nullptr, "setClipname(run)", 3},
                        {{0, 0}, false, 3, "setClipLayer(2,wind-mild,loop)", "setClipname(idle)", 1},
                        {{0, 0}, true, 2, nullptr, "setClipname(idle)", 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.body + std::string(s.ended ? " ended" : ""));
    r.clear();
    links.axis = s.stick;
    r.clipDone = s.ended;
    for (int i = 0; i < s.frames; ++i) p.process(kFrame);
    if (s.wind) EXPECT_EQ(count(s.wind), 1);
    // Counts whatever was set on track 2, so a second wind clip of either name, or one in a step
    // that expects none, is caught.
    EXPECT_EQ(std::count_if(r.calls.begin(), r.calls.end(),
                            [](const std::string& c) { return c.starts_with("setClipLayer(2,"); }),
              s.wind ? 1 : 0);
    EXPECT_EQ(count(s.body), s.bodyStarts);
  }
}

}  // namespace

// The worn weapon's picture goes into the skeleton's weapon slot at set-up and at every
// refresh; what cannot be shown is logged once and the player plays on.
TEST_F(PlayerFixture, WornWeaponShowsInTheWeaponSlotOrIsLoggedOnce) {
  // Set-up and two refreshes each try to show the weapon, so a problem that persists would be
  // logged more than once if the text were not remembered. A sprite renderer has no slot to fill,
  // and that is not worth a line.
  struct Case {
    const char* name;
    bool worn, skeletal, sprite, slot;
    std::vector<std::string> shown;
    const char* logged;  // nullptr: nothing about the weapon
  };
  const std::vector<std::string> revolver{"weapon:weapon_revolver:weapon/weapons"};
  const Case cases[] = {
      {"shown", true, true, true, true, revolver, nullptr},
      {"no picture on the sheet", true, true, false, true, {}, "names no picture \"weapon_revolver\""},
      {"skeleton without the slot", true, true, true, false, {}, "cannot show weapon weapon_revolver"},
      {"sprite renderer", true, false, true, true, {}, nullptr},
      {"no weapon worn", false, true, true, true, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stages, log and player are new for each case, since a message already logged by an earlier
    // player could hide a missing one here. The player is declared after the stages and so is
    // destroyed before them.
    FakeActorStage fresh;
    fresh.addRow(1000);
    fresh.skeletalRenderers = c.skeletal;
    FakePlayerStage wearer;
    wearer.addItem(4, {1}, {5}).FileName = "weapon_revolver";
    if (c.worn) wearer.worn[EParts::Weapon] = {4, 0, 1};
    if (c.sprite) wearer.weaponSprites["weapon_revolver"] = SpriteInfo{.name = "weapon_revolver"};
    engine::LogCapture log;
    Player p;
    p.attach(fresh);
    p.link(wearer);
    ASSERT_TRUE(p.init(Point(128, 128), 1000, "idle", Direction::R));
    ASSERT_TRUE(fresh.lastRenderer);
    fresh.lastRenderer->slotsMissing = !c.slot;
    // Drops the picture shown during init, so that the list holds what the two refreshes below
    // add. The missing slot can be set only now as well, because init creates the renderer.
    fresh.lastRenderer->slotSprites.clear();
    p.EquipMentRefresh(true);
    p.EquipMentRefresh(false);  // a map change shows it again
    std::vector<std::string> twice = c.shown;
    twice.insert(twice.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(fresh.lastRenderer->slotSprites, twice);
    const std::vector<engine::LogLine> lines = log.lines();
    const auto n = std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& l) {
      return l.text.find("player: ") != std::string::npos && l.text.find("weapon") != std::string::npos;
    });
    if (c.logged) {
      EXPECT_EQ(n, 1);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
        return l.text.find(c.logged) != std::string::npos;
      }));
    } else {
      EXPECT_EQ(n, 0);
    }
  }
}

namespace {

// A "footstep" from the skeleton, heard while the frame draws, marks the ground once in the
// next frame's step: at the player, turned by the yaw of the last stick direction. Other
// events mark nothing.
TEST_F(PlayerFixture, FootstepEventsMarkTheGroundInTheNextStep) {
  // One player goes through the cases in order, and the order matters: "standing" expects yaw 0
  // because the case before it pointed the stick up.
  Player& p = make();
  actortest::RecordingRenderer& r = *stage.lastRenderer;
  ASSERT_TRUE(r.onEvent);
  struct Case {
    const char* name;
    engine::Vector2 stick;
    std::vector<const char*> events;
    size_t marks;
    float yaw;
  };
  const Case cases[] = {{"walking right", {1, 0}, {"footstep"}, 1, 90},
                        {"walking down", {0, -1}, {"footstep"}, 1, 180},
                        {"two steps in one frame make one mark", {0, 1}, {"footstep", "footstep"}, 1, 0},
                        {"standing keeps the last facing", {0, 0}, {"footstep"}, 1, 0},
                        {"another event", {1, 0}, {"hit", "on-receive"}, 0, 90},
                        {"no event", {1, 0}, {}, 0, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    links.axis = c.stick;
    p.process(kFrame);
    // The frame before has taken the case's stick direction. Clearing here leaves just the marks
    // that come from the events raised next.
    links.footsteps.clear();
    for (const char* e : c.events) r.onEvent(e);
    EXPECT_TRUE(links.footsteps.empty());  // not before the step
    p.process(kFrame);
    ASSERT_EQ(links.footsteps.size(), c.marks);
    // A case without marks has no entry to look at, and reading the first element of an empty list
    // would be an error.
    if (c.marks == 0) continue;
    // Where this frame's walk has brought the player.
    EXPECT_NEAR(links.footsteps[0].at.x, p.position.x, 1e-4f);
    EXPECT_NEAR(links.footsteps[0].at.z, p.position.z, 1e-4f);
    EXPECT_NEAR(links.footsteps[0].yaw, c.yaw, 1e-3f);
    p.process(kFrame);
    EXPECT_EQ(links.footsteps.size(), c.marks);  // heard once, marked once
  }
}

// Track 1 carries the skill scripts' upper-body clips: it is emptied once its clip has ended,
// and left alone while it plays; the other tracks are not touched by it.
TEST_F(PlayerFixture, TrackOneIsClearedOnceItsClipHasEnded) {
  Player& p = make();
  actortest::RecordingRenderer& r = *stage.lastRenderer;
  const auto clears = [&](int track) {
    // An empty clip name is how a track is cleared, and the recorded call then has nothing after
    // the comma.
    const std::string call = "setClipLayer(" + std::to_string(track) + ",)";
    return std::count(r.calls.begin(), r.calls.end(), call);
  };
  struct Case {
    const char* name;
    // The index is the track number, so the second entry is the one for track 1.
    std::array<bool, 4> done;
    long trackOneClears;
  };
  // The ended state stays set over both frames, so track 1 is cleared in each of them, which gives
  // 2. The last case ends the other tracks to show that their state does not count for track 1.
  const Case cases[] = {{"nothing ended", {false, false, false, false}, 0},
                        {"track 1 ended", {false, true, false, false}, 2},
                        {"only the others ended", {true, false, true, true}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.tracksDone = c.done;
    r.clear();
    p.process(kFrame);
    p.process(kFrame);
    EXPECT_EQ(clears(1), c.trackOneClears);
    EXPECT_EQ(clears(0) + clears(2) + clears(3), 0);
  }
}

}  // namespace
