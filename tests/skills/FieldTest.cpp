// Fire arenas, the hammer's cone, the option fields and the flame-trail emitter: who is hit how
// often, the fields' slowing, scale against radius, the option-57 and option-69 effects, the
// creators the actors call, and fields whose owner has left.

#include <gtest/gtest.h>

#include <cmath>

#include "actors/Buff.h"
#include "skills/OptionFields.h"
#include "skills/buringswordfirearena.h"
#include "skills/nuclearField.h"
#include "skills/prometheusfirearena.h"
#include "skills/rockethammerground.h"
#include "skills/shose.h"
#include "stage/ItemOptionIds.h"
#include "tests/skills/AreaFixture.h"

namespace {

using engine::Vector3;
using stagetest::TestActor;

// The default frame here is a quarter of a second, so four frames make one second and a
// three-second lifetime ends at the twelfth.
class FieldTest : public skilltest::AreaTest {
 protected:
  // Without an owner given, the hero owns the field. A test that watches the field end keeps its
  // handle, because the reference is of no use after that.
  nuclearField& field(const std::string& name, Vector3 at, float range, float factor, float duration, int32_t type,
                      Actor* from = nullptr) {
    return nuclearField::create(stage, name, from ? from : hero, at, range, factor, duration, type);
  }
  int countOf(const std::type_info& cls) const {
    int n = 0;
    for (size_t k = 0; k < units.projectiles().size(); ++k) {
      const projectile& p = units.projectiles()[k];
      // Released projectiles can still be in the list and are skipped. typeid compares the exact
      // dynamic type, so a class derived from the one asked for is not counted.
      n += !p.beRelease && typeid(p) == cls ? 1 : 0;
    }
    return n;
  }
};

// The second case agrees with a base of 2.5 grown by the passive: 2.5 * 1.2 = 3.0. Hit range and
// visual scale grow together here, unlike those of the option fields.
TEST_F(FieldTest, FireArenasBurnEachFoeOnceInTheirThreeSecondsWithTheGrownRange) {
  const struct {
    const char* name;
    const char* visual;
    float passive;  // passive 308
    float range;
  } cases[] = {{"prometheusfirearena", "Prometheus_firearea", 0.0f, 2.5f},
               {"buringswordfirearena", "FlamingSword_firearea", 0.2f, 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage.passives[PassiveSkill::Range] = c.passive;
    // The foe's centre lies outside the range, but its body reaches in: in the first case 2.7 is
    // beyond 2.5 and within 2.5 + 0.3.
    TestActor& stays = addFoe({c.range + 0.2f, 0, 0});
    TestActor& late = addFoe({8, 0, 0});
    projectile& arena = fire(c.name, {0, 0.5f, 0}, {1, 0, 0});
    UnitHandle<projectile> h = arena.handle();
    EXPECT_FLOAT_EQ(arena.range, c.range);
    EXPECT_FLOAT_EQ(arena.lifetime, 3.0f) << "the row's lifetime is replaced";
    EXPECT_FLOAT_EQ(arena.prefabTransform()->localScale.x, c.range);
    readyFrames(4, stays, late);
    late.position = {0.5f, 0, 0};
    // Four frames and seven make 2.75 s, one frame short of the end, so the arena must still be
    // alive after them.
    readyFrames(7, stays, late);
    EXPECT_EQ(stays.hits, 1) << "inside for eleven frames";
    EXPECT_EQ(late.hits, 1) << "a foe coming in later is burnt once too";
    EXPECT_FLOAT_EQ(stays.damageTaken, 10.0f);
    EXPECT_FALSE(ended(h));
    frames(1);
    EXPECT_TRUE(ended(h)) << "three seconds";
    EXPECT_EQ(pool->idleCount(c.visual), 1u) << "its visual went back to the pool";
    // The stage is shared by the cases, so foes left standing would also be burnt by the next
    // arena.
    units.removeActor(stays);
    units.removeActor(late);
  }
}

// The quarter reaches 45 degrees to each side of the axis, so 40 degrees is inside and 60 is not.
// The foes' small radius of 0.1 keeps their bodies from blurring these limits.
TEST_F(FieldTest, TheHammersConeHitsFoesInItsQuarterOncePerSecondAndNotBehindOrBarricades) {
  const struct {
    const char* what;
    Vector3 at;
    int hits;
  } cases[] = {{"ahead on the axis", {1.5f, 0, 0}, 3},
               {"40 degrees off the axis", {1.5f * std::cos(0.698f), 0, 1.5f * std::sin(0.698f)}, 3},
               {"60 degrees off the axis", {2.0f * std::cos(1.047f), 0, 2.0f * std::sin(1.047f)}, 0},
               {"behind", {-1.0f, 0, 0}, 0},
               {"beyond its reach", {2.5f, 0, 0}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestActor& foe = addFoe(c.at, 0.1f);
    // The barricade stands about 22 degrees off the axis and 1.08 away, well inside the cone, so
    // its unchanged hp shows that barricades are passed over and not merely out of reach.
    stagetest::TestBarricade& wall = stagetest::addBarricade(units, {1.0f, 0, -0.4f});
    wall.hp = 100.0f;
    UnitHandle<projectile> cone = fire("rockethammerground", {0, 0, 0}, {3, 0, 0}).handle();
    // Taken while the cone is alive, since the visual has to be checked after the cone has ended.
    engine::Handle<engine::GameObject> visual = cone.get()->prefab;
    ASSERT_FALSE(visual.gone());
    Vector3 f = static_cast<rockethammerground*>(cone.get())->forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR((visual->transform()->rotation() * Vector3::forward()).x, 1.0f, 1e-5f) << "the visual faces the throw";
    // Nine frames are 2.25 s, and the one that follows brings the clock to the 2.5 s at which the
    // cone ends.
    readyFrames(9, foe);
    EXPECT_EQ(foe.hits, c.hits) << "at frames 1, 5 and 9 of a quarter second";
    EXPECT_FLOAT_EQ(wall.hp, 100.0f);
    EXPECT_FALSE(ended(cone));
    frames(1);
    EXPECT_TRUE(ended(cone)) << "2.5 seconds";
    ASSERT_FALSE(visual.gone()) << "kept by the shot visual pool for the next cone";
    EXPECT_FALSE(visual->activeSelf()) << "hidden once given back";
    units.removeActor(foe);
    units.removeActor(wall);
  }
}

// A full hit does 10 here, so a factor of 0.5 gives 5, and option 57 at 0.2 raises that by a fifth
// to 6.
TEST_F(FieldTest, DamageFieldsHitEachFoeAgainAfterEachSecondsClearingWithOption57) {
  const struct {
    const char* what;
    bool option57;
    float each;
  } cases[] = {{"plain", false, 5.0f}, {"option 57 at 0.2", true, 6.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.option57) stage.options[ItemOption::FieldDamage] = {0.2f, 0, 0};
    TestActor& foe = addFoe({1.5f, 0, 0});
    nuclearField& f = field("CircularWaves", {0, 0, 0}, 2.0f, 0.5f, -1.0f, nuclearField::Damage);
    f.knockback = 0.7f;
    UnitHandle<projectile> h = f.handle();
    readyFrames(8, foe);
    // The first gap is three frames and the next one four, because the step of frame 1 already
    // counts: 4 * 0.25 s is the first full second and 8 * 0.25 s the second.
    EXPECT_EQ(foe.hits, 3) << "frames 1, 4 and 8: the list clears when its clock reaches a second";
    EXPECT_FLOAT_EQ(foe.damageTaken, 3 * c.each);
    EXPECT_FLOAT_EQ(foe.knockbackRange, 0.7f);
    // Another ten seconds, far longer than the timed fields in these tests last.
    readyFrames(40, foe);
    EXPECT_FALSE(ended(h)) << "a negative duration is for good";
    stage.options.clear();
    // An endless field has to be released by hand, or it would hit the next case's foe along with
    // that case's own field.
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(foe);
  }
}

// A foe may be listed only when a hit lands. If it were listed while protected, it would go unhurt
// until the list next cleared.
TEST_F(FieldTest, AFoeInHitProtectionIsNotListedAndIsHitAsSoonAsItEnds) {
  TestActor& foe = addFoe({1, 0, 0});
  foe.damageTime = 0.3f;  // still 0.05 after the first frame's step
  field("RadiationFields", {0, 0, 0}, 2.0f, 0.5f, 3.0f, nuclearField::Damage);
  frames(1);
  EXPECT_EQ(foe.hits, 0);
  readyFrames(1, foe);
  EXPECT_EQ(foe.hits, 1) << "tried again the next frame";
  // This third frame ends at 0.75 s, before the list first clears, so the foe hit in frame 2 must
  // not be hit again.
  readyFrames(1, foe);
  EXPECT_EQ(foe.hits, 1) << "listed now";
}

TEST_F(FieldTest, FieldsEndAtTheirDurationAndPlayerFieldsFollowTheirOwner) {
  UnitHandle<projectile> timed = field("CircularWaves", {3, 0, 0}, 1.0f, 0.5f, 1.0f, nuclearField::Damage).handle();
  nuclearField& follows = field("RadiationFields", {1, 0.5f, 0}, 1.0f, 0.5f, -1.0f,
                                nuclearField::Damage | nuclearField::PlayerWith);
  nuclearField& stays = field("RadiationFields", {1, 0.5f, 0}, 1.0f, 0.5f, -1.0f, nuclearField::Damage);
  frames(3);
  EXPECT_FALSE(ended(timed));
  // The field was made at an offset of (1, 0, 0) from the hero, so moving the hero to (4, 0.5, 2)
  // must carry it to (5, 0.5, 2). The one without the follow flag stays where it was.
  hero->position = {4, 0.5f, 2};
  frames(1);
  EXPECT_TRUE(ended(timed)) << "one second";
  EXPECT_EQ(follows.position, Vector3(5, 0.5f, 2)) << "the owner plus its spawn offset";
  EXPECT_EQ(follows.prefabTransform()->position(), Vector3(5, 0.5f, 2));
  EXPECT_EQ(stays.position, Vector3(1, 0.5f, 0));
}

TEST_F(FieldTest, SlowingFieldsSlowWhileInsideAndRestoreWhenSeenOutside) {
  TestActor& foe = addFoe({1, 0, 0});
  TestActor& other = addFoe({1, 0, 1});
  field("Slowzone", {0, 0.5f, 0}, 2.0f, 0.3f, -1.0f, nuclearField::SpeedDown | nuclearField::PlayerWith);
  readyFrames(2, foe, other);
  // The factor is taken off the speed: 1 - 0.3 = 0.7.
  EXPECT_FLOAT_EQ(foe.speedMultiply, 0.7f);
  EXPECT_EQ(foe.hits, 0) << "a slowing field does not hurt";
  foe.position = {2.4f, 0, 0};  // beyond 2 + 0.3
  frames(1);
  EXPECT_FLOAT_EQ(foe.speedMultiply, 1.0f) << "seen outside while listed";
  frames(1);  // the list's clock reaches a second: cleared, and the foe inside listed again
  EXPECT_FLOAT_EQ(other.speedMultiply, 0.7f);
  // These are frames 5 to 7 of the field. The next is the eighth, where its clock reaches a full
  // second again and the list clears.
  frames(3);
  // Kept as it plays: a foe that leaves in the frame the list clears is never seen outside
  // while listed, and stays slowed.
  other.position = {5, 0, 5};
  frames(1);
  EXPECT_FLOAT_EQ(other.speedMultiply, 0.7f);
  // The list clears twice more in these eight frames, at frames 12 and 16, and neither clearing
  // restores the foe that has left.
  frames(8);
  EXPECT_FLOAT_EQ(other.speedMultiply, 0.7f);
  EXPECT_FLOAT_EQ(foe.speedMultiply, 1.0f);
}

// With the passive at 0.5 the visual is drawn at 2.0 * 1.5 = 3.0 while the range stays 2.0. A foe
// at 2.4 stands within the drawn size but outside the 2.3 at which it could be hit.
TEST_F(FieldTest, AFieldsVisualGrowsWithPassive308ButItsHitRadiusDoesNot) {
  const struct {
    float passive;
    float scale;
  } cases[] = {{0.0f, 2.0f}, {0.5f, 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passive);
    stage.passives[PassiveSkill::Range] = c.passive;
    TestActor& edge = addFoe({2.4f, 0, 0}, 0.3f);
    nuclearField& f = field("RadiationFields", {0, 0, 0}, 2.0f, 0.5f, 1.0f, nuclearField::Damage);
    EXPECT_FLOAT_EQ(f.prefabTransform()->localScale.x, c.scale);
    EXPECT_FLOAT_EQ(f.range, 2.0f);
    readyFrames(1, edge);
    EXPECT_EQ(edge.hits, 0) << "2.4 is beyond 2 + 0.3 whatever the visual's size";
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(edge);
  }
}

TEST_F(FieldTest, WithOption69EveryFieldMadeGivesThePlayerItsSpeedBuff) {
  // The first value becomes the buff's duration and the second its speed gain, as the checks below
  // read them back.
  stage.options[ItemOption::FieldSpeed] = {2.0f, 0.2f, 0};
  stage.options[ItemOption::FlameShoes] = {1.0f, 0.5f, 0.0f};
  field("CircularWaves", {0, 0, 0}, 1.0f, 0.5f, 1.0f, nuclearField::Damage);
  ASSERT_EQ(hero->buffList.size(), 1u);
  const Buff& b = hero->buffList[0];
  EXPECT_EQ(b.type, BuffType::SpeedUp);
  EXPECT_FLOAT_EQ(b.duration, 2.0f);
  EXPECT_FLOAT_EQ(b.values[Buff::getTypeIndex(BuffType::SpeedUp)], 0.2f);
  EXPECT_FLOAT_EQ(b.termduration, -1.0f);
  // Each flame of a flame trail is a field made too.
  shose::create(stage, "ShoesOfHephaestus_trail_line", hero, hero->position);
  EXPECT_EQ(hero->buffList.size(), 1u) << "the emitter itself is not a field";
  frames(2);  // the emitter's clock must pass its interval of 0
  // The first field, half a second into its one second, plus one flame. The flame adds a second
  // buff entry and does not renew the first.
  EXPECT_EQ(countOf(typeid(nuclearField)), 2);
  EXPECT_EQ(hero->buffList.size(), 2u);
}

TEST_F(FieldTest, TheFlameEmitterLaysItsFirstFlameUnmovedThenOnlyAfterMovingATenth) {
  stage.options[ItemOption::FlameShoes] = {10.0f, 0.5f, 0.5f};  // flames last 10 s, x0.5, every 0.5 s
  // The emitter starts 0.1 from the hero on z and keeps that offset, so the first flame must lie
  // there and not at the hero's own position.
  shose& e = shose::create(stage, "ShoesOfHephaestus_trail_line", hero, hero->position + Vector3(0, 0, 0.1f));
  EXPECT_FLOAT_EQ(e.prefabTransform()->localScale.x, 0.0f) << "the line is drawn at scale 0";
  EXPECT_FLOAT_EQ(e.range, 1.0f);
  frames(3);  // clock 0, 0.25, 0.5 before each test: not past 0.5
  EXPECT_EQ(countOf(typeid(nuclearField)), 0);
  // The clock now reads 0.75 before the test, the first value above the interval; at exactly 0.5
  // nothing was laid.
  frames(1);
  ASSERT_EQ(countOf(typeid(nuclearField)), 1) << "the first flame needs no move";
  const nuclearField* flame = liveOf<nuclearField>();
  EXPECT_EQ(flame->filename, "ShoesOfHephaestus_trail_flame");
  EXPECT_FLOAT_EQ(flame->range, 0.4f);
  EXPECT_FLOAT_EQ(flame->_damageMultiply, 0.5f);
  EXPECT_FLOAT_EQ(flame->lifetime, 10.0f);
  EXPECT_EQ(flame->type, nuclearField::Damage);
  EXPECT_EQ(flame->owner.get(), hero);
  EXPECT_EQ(flame->position, hero->position + Vector3(0, 0, 0.1f));
  frames(6);
  EXPECT_EQ(countOf(typeid(nuclearField)), 1) << "standing still";
  // One step of 0.06 is below the tenth, but two make 0.12. The distance therefore has to be
  // measured from the last flame, not from the previous frame, or a slow walk would lay none.
  hero->position += Vector3(0.06f, 0, 0);
  frames(1);
  hero->position += Vector3(0.06f, 0, 0);
  frames(1);
  EXPECT_EQ(countOf(typeid(nuclearField)), 2) << "0.12 moved and the clock past 0.5";
  EXPECT_FALSE(e.beRelease);
  frames(40);
  EXPECT_FALSE(e.beRelease) << "the emitter lasts the stage";
}

TEST_F(FieldTest, FieldsAndTheEmitterEndAtTheirNextFrameOnceTheirOwnerHasLeft) {
  stage.options[ItemOption::FlameShoes] = {2.0f, 0.5f, 0.0f};
  const struct {
    const char* what;
    int32_t type;
    bool emitter;
  } cases[] = {{"damage field", nuclearField::Damage, false},
               {"following field", nuclearField::Damage | nuclearField::PlayerWith, false},
               {"slowing field", nuclearField::SpeedDown, false},
               {"flame emitter", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // At 0.5 the foe is well inside the radius of 2, so a field that acted once before noticing
    // its missing owner would hurt or slow it.
    TestActor& foe = addFoe({0.5f, 0, 0});
    // An owner of its own, so that it can be removed while the stage keeps its hero.
    TestActor& owner = stagetest::addActor(units, Team::TEAM_A, {0, 0, 0}, 100.0f);
    UnitHandle<projectile> h = c.emitter ? shose::create(stage, "ShoesOfHephaestus_trail_line", &owner, {0, 0, 0}).handle()
                                         : field("RadiationFields", {0, 0, 0}, 2.0f, 0.3f, -1.0f, c.type, &owner).handle();
    // Removed before the field has run a single frame: the owner must be looked up in each frame,
    // ahead of any hit or flame.
    units.removeActor(owner);
    readyFrames(1, foe);
    EXPECT_TRUE(ended(h));
    EXPECT_EQ(foe.hits, 0);
    EXPECT_FLOAT_EQ(foe.speedMultiply, 1.0f);
    EXPECT_EQ(countOf(typeid(nuclearField)), 0) << "no flame without an owner";
    stage.releaseAllPrjectile(nullptr);
    units.removeActor(foe);
  }
}

TEST_F(FieldTest, TheCreatorsMakeEachOptionsFieldOwnedByThePlayer) {
  // Requests as the actors send them (by option): radiation and slowing with the equipment,
  // the waves of hits, heals, deaths and shots, the death explosion, the flame line.
  const struct {
    const char* what;
    // The values are, in order, kind, place, range, damage factor, duration, type and knockback. A
    // duration of -1 means without end.
    FieldRequest request;
    bool emitter;
  } cases[] = {
      {"option 24", {"RadiationFields", {1, 0, 0}, 2.0f, 0.3f, -1.0f, 17, 0.0f}, false},
      {"option 25", {"Slowzone", {1, 0, 0}, 2.0f, 0.3f, -1.0f, 18, 0.0f}, false},
      {"option 45", {"CircularWaves", {1, 0, 0}, 2.0f, 0.5f, 1.0f, 1, 0.5f}, false},
      {"option 30", {"MonsterExplosion", {4, 0, 2}, 1.5f, 0.5f, 1.0f, 1, 0.0f}, false},
      {"option 44", {"CircularWaves", {2, 0, 2}, 1.5f, 0.0f, 1.0f, 1, 0.5f}, false},
      {"option 72", {"ShoesOfHephaestus_trail_line", {0, 0.5f, 0}, 0.0f, 0.0f, -1.0f, 0, 0.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    optionfields::create(stage, c.request);
    ASSERT_EQ(live(), 1u);
    // New projectiles go to the end of the list, and the check above makes sure that this is the
    // one live unit.
    const projectile& made = units.projectiles()[units.projectiles().size() - 1];
    EXPECT_EQ(made.owner.get(), hero);
    EXPECT_EQ(made.filename, c.request.kind);
    EXPECT_EQ(made.position, c.request.at);
    if (c.emitter) {
      EXPECT_TRUE(typeid(made) == typeid(shose));
    } else {
      ASSERT_TRUE(typeid(made) == typeid(nuclearField));
      const auto& f = static_cast<const nuclearField&>(made);
      EXPECT_FLOAT_EQ(f.range, c.request.range);
      EXPECT_FLOAT_EQ(f._damageMultiply, c.request.damageMultiply);
      EXPECT_FLOAT_EQ(f.lifetime, c.request.duration);
      EXPECT_EQ(f.type, c.request.type);
      EXPECT_FLOAT_EQ(f.knockback, c.request.knockback);
      // A request carries no skill, so the field's id is 0.
      EXPECT_EQ(f._skillID, 0);
    }
    stage.releaseAllPrjectile(nullptr);
  }
  stage.hero = nullptr;
  // Repeats a request that made a field in the loop above, so the missing player is the one thing
  // that can stop it.
  optionfields::create(stage, cases[2].request);
  EXPECT_EQ(live(), 0u) << "no player: no field";
}

}  // namespace
