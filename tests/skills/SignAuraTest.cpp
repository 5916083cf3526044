// The signs, the wrench, the melee hitbox and the owner auras: the orbit and its frame cap,
// hits while touching, the sweep of enemy shots, the wrench's hits every frame and its weapon
// extras, the hitbox ending with its owner, and the auras' single instance, re-cast and slow.

#include <gtest/gtest.h>

#include <cmath>

#include "actors/abnormal.h"
#include "core/gameSetting.h"
#include "engine/core/Quaternion.h"
#include "skills/bladesign.h"
#include "skills/dummyprojectile.h"
#include "skills/electrostaticfield.h"
#include "skills/gravityfield.h"
#include "skills/sign.h"
#include "skills/wrench.h"
#include "stage/ItemOptionIds.h"
#include "tests/actors/FakeActorStage.h"
#include "tests/skills/AreaFixture.h"

namespace {

using engine::Vector3;
using stagetest::TestActor;

// Stage for skills bound to an owner. It adds to the area fixture a skill row with two levels,
// which cast() fires from the hero at a chosen level, and a second actor stage whose character
// rows give a foe its class. Tests that need only one level use the inherited fire() and adjust
// row kSkill in place.
class SignAuraTest : public skilltest::AreaTest {
 protected:
  static constexpr int32_t kLevels = 502;  // a row of two levels

  SignAuraTest() {
    // addRow has already filled these columns, so they are assigned, not appended to. The first
    // entry serves level 1 and the second level 2, which lets a re-cast show in damage, range and
    // push.
    SOTable::SkillInfo& row = stage.addRow(kLevels, 2);
    row.atkvalue = {1.0f, 2.0f};
    row.impactsize = {2.0f, 3.0f};
    row.knockback = {0.5f, 1.5f};
  }
  // Follows the order a shot needs: attach to the stage, insert into the registry, then init with
  // owner, row and level. The reference is to the newly made object, even when its init ended it
  // in favour of an aura already live.
  projectile& cast(const std::string& name, int32_t level, Vector3 at = {0, 0.5f, 0}) {
    std::unique_ptr<projectile> made = factory.make(name);
    made->attach(stage);
    projectile& p = stage.insertProjectile(std::move(made));
    p.init(0, hero, nullptr, at, {1, 0, 0}, kLevels, level);
    return p;
  }
  // A foe whose row names an actor class (shots count as a boss's by their owner's row).
  TestActor& addClassed(Vector3 at, const char* pattern) {
    // The size is read before the new row goes in, so successive calls get successive ids and no
    // earlier foe's row is overwritten.
    int32_t id = 4000 + static_cast<int32_t>(actorStage.rows.size());
    SOTable::CharacterInfo& row = actorStage.rows[id];
    row.id = id;
    row.Pattern = pattern;
    row.Hp = 1000;
    row.Radius = 0.3f;
    row.Scale = 1.0f;
    TestActor& a = addFoe(at);
    a.attach(actorStage);
    EXPECT_TRUE(a.init(at, id, "idle", Direction::L));
    // Set after init, so the actor is a foe whatever team init leaves it with.
    a.team = Team::TEAM_B;
    return a;
  }
  // Counts exact classes only, since typeid of the reference gives the object's dynamic type and a
  // derived class would not match. Released shots can still be in the list, so they are left out
  // by their flag.
  int liveCount(const std::type_info& cls) const {
    int n = 0;
    for (size_t k = 0; k < units.projectiles().size(); ++k) {
      const projectile& p = units.projectiles()[k];
      n += !p.beRelease && typeid(p) == cls ? 1 : 0;
    }
    return n;
  }

  actortest::FakeActorStage actorStage;
};

TEST_F(SignAuraTest, SignsCircleTheirOwnerOnAStretchedOrbitAdvancingAtMostAThirtiethASecond) {
  stage.rows[kSkill].bulletspd = {90.0f};  // degrees a second
  stage.rows[kSkill].impactsize = {0.3f};
  for (const char* name : {"sign", "bladesign"}) {
    SCOPED_TRACE(name);
    projectile& s = fire(name, {1, 0.5f, 0}, {1, 0, 0});
    UnitHandle<projectile> h = s.handle();
    EXPECT_EQ(s.position, Vector3(1, 0.5f, 0));
    frames(10);  // a quarter second each, capped at 1/30: 30 degrees in all
    EXPECT_NEAR(s.angle, 30.0f, 1e-3f);
    // The two classes keep their age in different fields: sign in elapsedTime, bladesign in time.
    // Ten uncapped quarter seconds would make 2.5 instead of 0.333.
    float life = std::string(name) == "sign" ? s.elapedTime : s.time;
    EXPECT_NEAR(life, 10.0f / 30.0f, 1e-5f) << "uncapped, a lifetime of 1 would be over";
    EXPECT_FALSE(ended(h));
    hero->position = {2, 0.5f, 1};
    frames(1);
    // The expected place uses 30 degrees although this frame turns the sign 3 degrees further: it
    // is placed at the angle already reached, then the angle advances. With the owner at x 2 that
    // gives 2 + 0.866 = 2.866.
    Vector3 v = engine::Quaternion::Euler(0, 30.0f, 0) * Vector3(1, 0, 0);
    EXPECT_NEAR(s.position.x, 2.0f + v.x, 1e-5f);
    EXPECT_NEAR(s.position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(s.position.z, 1.0f + v.z * gameSetting::zunit * 100.0f, 1e-5f) << "depth stretched by 1.414";
    EXPECT_NEAR(s.prefabTransform()->position().z, s.position.z, 1e-5f);
    frames(30);
    EXPECT_TRUE(ended(h)) << "41 frames of 1/30 s pass its lifetime of 1";
    hero->position = {0, 0.5f, 0};
  }
}

TEST_F(SignAuraTest, AFoeTouchingASignIsHitOnceAndAgainOnlyAfterLeavingTheCircle) {
  // Without orbit speed the sign stays at x 1, so contact depends only on where the foe is put;
  // the long lifetime keeps it from ending in the middle of a case.
  stage.rows[kSkill].bulletspd = {0.0f};
  stage.rows[kSkill].impactsize = {0.3f};
  stage.rows[kSkill].lifetime = {100.0f};
  const struct {
    const char* name;
    const char* sound;
    // The classes treat barricades differently: sign hits one once while touching it, bladesign
    // again on each frame, though both hit a touching actor just once.
    int wallHits;  // in three frames
  } cases[] = {{"sign", "projectile", 1}, {"bladesign", "hit", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage.sounds.clear();
    // 0.4 from the sign on the ground, inside the reach of 0.3 + 0.3. The height difference of 0.5
    // must not count: with it the distance would be about 0.64 and the foe would be missed.
    TestActor& foe = addFoe({1.4f, 0, 0});
    fire(c.name, {1, 0.5f, 0}, {1, 0, 0});
    readyFrames(5, foe);
    EXPECT_EQ(foe.hits, 1) << "touching for five frames";
    EXPECT_FLOAT_EQ(foe.damageTaken, 10.0f);
    EXPECT_FLOAT_EQ(foe.knockbackRange, 0.5f);
    ASSERT_EQ(stage.sounds.size(), 1u);
    EXPECT_EQ(stage.sounds[0].name, c.sound);
    EXPECT_EQ(stage.sounds[0].at, foe.position) << "at the foe";
    // A single frame out of reach is enough for the sign to forget the foe, so the return to 0.4
    // counts as a new touch and gives the second hit.
    foe.position = {1.7f, 0, 0};  // 0.7 away: beyond 0.3 + 0.3
    readyFrames(1, foe);
    foe.position = {1.4f, 0, 0};
    readyFrames(1, foe);
    EXPECT_EQ(foe.hits, 2) << "back in touch";
    units.removeActor(foe);

    stagetest::TestBarricade& wall = stagetest::addBarricade(units, {1.2f, 0.5f, 0});  // at the sign's height
    wall.hp = 100.0f;
    // Three frames take 0.15 seconds, so no flash has run out when the overlays are counted and
    // their number equals the number of hits.
    for (int k = 0; k < 3; ++k) frames(1, 0.05f);  // inside a flash's quarter second
    EXPECT_EQ(wall.overlaycolors.size(), static_cast<size_t>(c.wallHits)) << "a hit only flashes a barricade";
    units.removeActor(wall);
    // The sign would otherwise live on for its 100 seconds and hit the next case's foe as well.
    stage.releaseAllPrjectile(nullptr);
  }
}

TEST_F(SignAuraTest, SignsSweepAwayPlainMonstersShotsAndOwnerlessOnesButNotBossesOrTheHeros) {
  stage.rows[kSkill].bulletspd = {0.0f};
  stage.rows[kSkill].impactsize = {0.3f};
  stage.rows[kSkill].lifetime = {100.0f};
  // The owners stand far from the sign, so only their shots touch it. What spares a shot is the
  // class in its owner's row, and both boss patterns must count.
  TestActor& plain = addFoe({-5, 0, -5});
  TestActor& boss = addClassed({-5, 0, 5}, "Boss");
  TestActor& elite = addClassed({5, 0, 5}, "EliteBoss");
  const struct {
    const char* whose;
    Actor* owner;
    bool swept;
  } cases[] = {{"no owner", nullptr, true},
               {"a plain monster's", &plain, true},
               {"a boss's", &boss, false},
               {"an elite's", &elite, false},
               {"the hero's", hero, false}};
  for (const char* name : {"sign", "bladesign"}) {
    SCOPED_TRACE(name);
    std::vector<stagetest::TestProjectile*> shots;
    for (const auto& c : cases) {
      // Every shot lies 0.5 from the sign, within 0.3 + 0.3, so ownership alone decides the
      // outcome. Without an owner the handle stays empty, which must be handled as sweepable.
      auto& shot = stagetest::addProjectile(units, {1.5f, 0, 0}, 0.3f);
      if (c.owner) shot.owner = c.owner->handle();
      shots.push_back(&shot);
    }
    fire(name, {1, 0.5f, 0}, {1, 0, 0});
    frames(1);
    for (size_t k = 0; k < std::size(cases); ++k) {
      SCOPED_TRACE(cases[k].whose);
      EXPECT_EQ(shots[k]->released, cases[k].swept ? 1 : 0);
    }
    stage.releaseAllPrjectile(nullptr);
  }
}

TEST_F(SignAuraTest, TheWrenchHitsEveryFrameOnItsOwnerWithTheWeaponExtras) {
  // Only a weapon skill applies these: bleeding lasts 2 seconds, the push becomes 0.5 * 3 = 1.5,
  // and the heal brings the hero from 500 to 550.
  stage.options[ItemOption::Bleeding] = {2.0f, 0, 0};
  stage.options[ItemOption::Knockback] = {3.0f, 0, 0};
  stage.options[ItemOption::HealOnHit] = {0.05f, 0, 0};
  const struct {
    const char* what;
    bool weapon;
    size_t bleeds;
    float push;
    float heroHp;
  } cases[] = {{"weapon skill", true, 3, 1.5f, 550.0f}, {"other skill", false, 0, 0.5f, 500.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hero->hp = 500.0f;
    // Set again for each case, because the heal is granted per attack and not per hit: three hits
    // give 50 in all, not 150.
    hero->AttackChecker = true;
    TestActor& foe = addFoe({1, 0, 0});
    projectile& w = fire("wrench", {0, 0.5f, 0}, {0, 0, 1});
    w.setWeponSkill(c.weapon);
    UnitHandle<projectile> h = w.handle();
    // Kept before the wrench ends, because its release clears prefab and the wrench itself may be
    // gone when the visual is checked.
    engine::Handle<engine::GameObject> visual = w.prefab;
    ASSERT_FALSE(visual.gone());
    for (int k = 0; k < 3; ++k) {  // a tenth of a second each: no bleeding tick yet
      // Needed before each frame: the reaction to one hit turns the next away, which would hide
      // that the wrench itself has no limit on repeated hits.
      ready(foe);
      frames(1, 0.1f);
    }
    EXPECT_EQ(foe.hits, 3) << "every frame";
    EXPECT_FLOAT_EQ(foe.knockbackRange, c.push);
    EXPECT_FLOAT_EQ(hero->hp, c.heroHp) << "healed once per attack";
    size_t bleeds = 0;
    // Each hit adds a bleeding of its own instead of renewing the first, so three hits leave three
    // entries.
    for (const abnormal& a : foe.abnormals) {
      if (a.type != AbnormalType::BLEEDING) continue;
      ++bleeds;
      EXPECT_FLOAT_EQ(a.term, 0.5f);
      EXPECT_FLOAT_EQ(a.duration, 2.0f);
      EXPECT_FLOAT_EQ(a.damage, 10.0f) << "1% of 1000";
    }
    EXPECT_EQ(bleeds, c.bleeds);
    hero->position = {3, 0.5f, 0};
    // Three quarter-second frames on top of the 0.3 already spent make 1.05, just past the
    // lifetime.
    frames(3);
    EXPECT_TRUE(ended(h)) << "a lifetime of 1";
    ASSERT_FALSE(visual.gone()) << "its own visual is kept by the shot visual pool";
    EXPECT_FALSE(visual->activeSelf()) << "and hidden";
    hero->position = {0, 0.5f, 0};
    units.removeActor(foe);
  }
}

TEST_F(SignAuraTest, TheWrenchSitsOnItsOwner) {
  stage.rows[kSkill].lifetime = {10.0f};
  projectile& w = fire("wrench", {1, 0.5f, 1}, {0, 0, 1});
  hero->position = {4, 0.5f, -2};
  frames(1);
  // The full position is taken over, so the spawn offset from the owner is dropped, unlike the
  // melee hitbox, which keeps its own.
  EXPECT_EQ(w.position, hero->position);
}

TEST_F(SignAuraTest, TheMeleeHitboxHitsEachFoeInItsSectorOnceAndEndsWithItsOwner) {
  stage.rows[kSkill].rotationAngle = {90};
  // Long enough that only the owner's end can finish the hitbox here.
  stage.rows[kSkill].lifetime = {10.0f};
  stage.options[ItemOption::Bleeding] = {5.0f, 5.0f, 0.01f};  // no tick while the test runs
  const struct {
    const char* what;
    bool dies;
  } cases[] = {{"owner dies", true}, {"owner leaves", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A separate owner, since the cases kill it or take it out of the registry, and the hero must
    // outlast both.
    TestActor& owner = stagetest::addActor(units, Team::TEAM_A, {0, 0, 0}, 100.0f);
    owner.attack = 10.0f;
    // About 11 degrees off the facing direction as seen from the owner, well inside a 90 degree
    // sector; the other foe is directly behind.
    TestActor& ahead = addFoe({1.5f, 0, 0.3f});
    TestActor& behind = addFoe({-1.0f, 0, 0});
    projectile& box = fire("dummyprojectile", {0.2f, 0, 0}, {1, 0, 0}, &owner);
    box.setWeponSkill(true);
    UnitHandle<projectile> h = box.handle();
    EXPECT_TRUE(box.prefab.gone()) << "invisible";
    readyFrames(3, ahead, behind);
    EXPECT_EQ(ahead.hits, 1) << "once per life";
    EXPECT_EQ(behind.hits, 0);
    EXPECT_EQ(ahead.abnormals.size(), 1u) << "the weapon extras' bleeding";
    owner.position = {1, 0, 0};
    frames(1);
    EXPECT_EQ(box.position, Vector3(1.2f, 0, 0)) << "on its owner at the spawn offset";
    // Two different ends: a dead owner is still registered with no hp, while a removed one leaves
    // a handle that no longer resolves. The hitbox must notice both.
    if (c.dies)
      owner.hp = 0.0f;
    else
      units.removeActor(owner);
    frames(1);
    EXPECT_TRUE(ended(h)) << "the first frame after";
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(ahead);
    units.removeActor(behind);
    if (c.dies) units.removeActor(owner);
  }
}

TEST_F(SignAuraTest, AnAuraHitsEachFoeOncePerCastAndARecastReconfiguresTheOneLiveAura) {
  stage.passives[PassiveSkill::Range] = 0.5f;  // grows ranges and the gravity field's push
  const struct {
    const char* name;
    const std::type_info& cls;
    // The range passive of 0.5 also scales gravity's push: 0.5 * 1.5 = 0.75 and 1.5 * 1.5 = 2.25.
    // The electrostatic field keeps the row's 0.5 and 1.5.
    float push1, push2;  // level 1 and 2
    float slowed;
  } cases[] = {{"gravityfield", typeid(gravityfield), 0.75f, 2.25f, 0.5f},
               {"electrostaticfield", typeid(electrostaticfield), 0.5f, 1.5f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestActor& foe = addFoe({2, 0, 0});
    projectile& aura = cast(c.name, 1);
    UnitHandle<projectile> first = aura.handle();
    EXPECT_FLOAT_EQ(aura.range, 3.0f) << "2 grown by half";
    EXPECT_FLOAT_EQ(aura.prefabTransform()->localScale.x, 3.0f);
    EXPECT_FLOAT_EQ(aura.knockback, c.push1);
    readyFrames(4, foe);
    EXPECT_EQ(foe.hits, 1) << "once per cast";
    EXPECT_FLOAT_EQ(foe.damageTaken, 10.0f);
    EXPECT_FLOAT_EQ(foe.speedMultiply, c.slowed);

    // The new object passes its level's values to the live aura and ends, so the first handle
    // stays the valid one. Range becomes 3 * 1.5 = 4.5, and the foes already hit are forgotten.
    UnitHandle<projectile> second = cast(c.name, 2).handle();
    EXPECT_TRUE(ended(second)) << "the new object ends unused";
    EXPECT_EQ(liveCount(c.cls), 1);
    const projectile& live = *first.get();
    EXPECT_FLOAT_EQ(live.range, 4.5f);
    EXPECT_FLOAT_EQ(live._damageMultiply, 2.0f);
    EXPECT_FLOAT_EQ(live.knockback, c.push2) << "the electrostatic push is the row's, not grown";
    EXPECT_FLOAT_EQ(live.prefabTransform()->localScale.x, 4.5f);
    EXPECT_EQ(live.owner.get(), hero);
    readyFrames(1, foe);
    EXPECT_EQ(foe.hits, 2) << "a re-cast lets it be hit again at once";
    // 10 from the first cast plus 10 * 2 from the second.
    EXPECT_FLOAT_EQ(foe.damageTaken, 30.0f);

    foe.position = {9, 0, 0};
    readyFrames(3, foe);
    EXPECT_FLOAT_EQ(foe.speedMultiply, c.slowed) << "the aura never restores the speed";
    hero->position = {1, 0.5f, 1};
    frames(1);
    EXPECT_EQ(live.position, Vector3(1, 0.5f, 1)) << "it follows its owner";
    hero->position = {0, 0.5f, 0};
    stage.releaseAllPrjectile(nullptr);
    // The live instance is shared by the whole class, so release must clear it; a leftover would
    // make the next cast reconfigure an ended aura.
    EXPECT_EQ(gravityfield::live(), nullptr);
    EXPECT_EQ(electrostaticfield::live(), nullptr);
    units.removeActor(foe);
  }
}

TEST_F(SignAuraTest, AFoeInHitProtectionIsHitByTheAuraAsSoonAsItEnds) {
  for (const char* name : {"gravityfield", "electrostaticfield"}) {
    SCOPED_TRACE(name);
    TestActor& foe = addFoe({1, 0, 0});
    foe.damageTime = 0.3f;  // 0.05 after the first frame's step
    cast(name, 1);
    frames(1);
    // A hit that was turned away must not mark the foe as hit, or this cast could never damage it
    // once the protection is over.
    EXPECT_EQ(foe.hits, 0);
    readyFrames(1, foe);
    EXPECT_EQ(foe.hits, 1) << "not listed while protected";
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(foe);
  }
}

TEST_F(SignAuraTest, CastingGravityEndsALiveElectrostaticFieldButNotTheOtherWayRound) {
  UnitHandle<projectile> electric = cast("electrostaticfield", 1).handle();
  EXPECT_EQ(electrostaticfield::live(), electric.get());
  UnitHandle<projectile> gravity = cast("gravityfield", 1).handle();
  // The electrostatic field ends within gravity's cast itself, with no frame run in between, and
  // its live pointer is cleared at the same moment.
  EXPECT_TRUE(ended(electric));
  EXPECT_EQ(electrostaticfield::live(), nullptr);
  EXPECT_EQ(gravityfield::live(), gravity.get());
  UnitHandle<projectile> again = cast("electrostaticfield", 1).handle();
  EXPECT_FALSE(ended(gravity)) << "both live together";
  EXPECT_FALSE(ended(again));
  EXPECT_EQ(electrostaticfield::live(), again.get());
  // Running on shows that neither aura ends the other in its updates; only the cast of gravity
  // does.
  frames(2);
  EXPECT_EQ(liveCount(typeid(gravityfield)), 1);
  EXPECT_EQ(liveCount(typeid(electrostaticfield)), 1);
}

TEST_F(SignAuraTest, AnAuraWhoseOwnerHasLeftEndsAtItsNextFrame) {
  for (const char* name : {"gravityfield", "electrostaticfield"}) {
    SCOPED_TRACE(name);
    TestActor& owner = stagetest::addActor(units, Team::TEAM_A, {0, 0, 0}, 100.0f);
    TestActor& foe = addFoe({1, 0, 0});
    UnitHandle<projectile> aura = fire(name, {0, 0, 0}, {1, 0, 0}, &owner).handle();
    units.removeActor(owner);
    readyFrames(1, foe);
    EXPECT_TRUE(ended(aura));
    // The foe is within reach, so the missing hit shows that the aura looks for its owner before
    // it deals damage.
    EXPECT_EQ(foe.hits, 0);
    EXPECT_EQ(gravityfield::live(), nullptr);
    EXPECT_EQ(electrostaticfield::live(), nullptr);
    units.removeActor(foe);
  }
}

}  // namespace
