// What hangs off an actor for a while: buffs and their merging, status effects, the colour
// overlays summed into the colour block, and carried effects.

#include <gtest/gtest.h>

#include "actors/Actor.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Color;
using engine::Vector3;

namespace {

struct ActorBuffs : ::testing::Test {
  FakeActorStage stage;
  CountingActor actor;

  void SetUp() override {
    stage.addRow(1000).Hp = 200;
    stage.critical = -1.0f;
    actor.attach(stage);
    ASSERT_TRUE(actor.init(Vector3::zero(), 1000, "idle", Direction::R));
  }
  int findCount(int32_t type) {
    int n = 0;
    actor.FindBuff(type, [&](Buff&) { ++n; });
    return n;
  }
};

TEST(BuffTypeIndex, HighestPriorityKindPicksTheValue) {
  struct Case {
    int32_t type;
    int want;
  };
  const Case cases[] = {{1, 0},  {2, 1},  {3, 1},       {4, 2},       {8, 3},       {15, 3},      {16, 4},
                        {32, 5}, {63, 5}, {0x10000, 0}, {0x10001, 0}, {0x10008, 3}, {0x1000B, 3}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Buff::getTypeIndex(c.type), c.want);
  }
}

// Brave attack 0.2, brave heal 0.05 every 3 s, brave speed 0.1: one buff. Option 63 adds
// CoolTimeDown (with the value of the insert) from the second insert on, never the first.
TEST_F(ActorBuffs, BraveBuffsMergeIntoOne) {
  struct Case {
    const char* name;
    bool option63;
    int32_t wantType;
    float wantCooldown;
  };
  const Case cases[] = {{"without option 63", false, 0x1000B, 0.0f}, {"with option 63", true, 0x1000F, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actor.buffList.clear();
    stage.options.erase(ItemOption::BraveCooldown);
    if (c.option63) stage.options[ItemOption::BraveCooldown] = {0.5f, 0, 0};

    actor.insertBuff(0x10001, 0.0f, -1.0f, 0.2f);
    ASSERT_EQ(actor.buffList.size(), 1u);
    EXPECT_EQ(actor.buffList[0].type, 0x10001);  // the first brave insert gets no cool-down bit
    EXPECT_EQ(findCount(1), 1);
    actor.insertBuff(0x10008, 3.0f, -1.0f, 0.05f);
    actor.insertBuff(0x10002, -1.0f, -1.0f, 0.1f);

    ASSERT_EQ(actor.buffList.size(), 1u);
    const Buff& b = actor.buffList[0];
    EXPECT_EQ(b.type, c.wantType);
    EXPECT_FLOAT_EQ(b.values[0], 0.2f);
    EXPECT_FLOAT_EQ(b.values[1], 0.1f);
    EXPECT_FLOAT_EQ(b.values[2], c.wantCooldown);
    EXPECT_FLOAT_EQ(b.values[3], 0.05f);
    EXPECT_FLOAT_EQ(b.termduration, 3.0f);
    EXPECT_FLOAT_EQ(b.duration, -1.0f);
    EXPECT_EQ(findCount(1), 0);  // its low bits hold several kinds now
    EXPECT_EQ(findCount(2), 0);

    // 5 % of 200 every 3 s, for good.
    actor.hp = 100.0f;
    const float want[] = {100, 100, 110, 110, 110, 120};
    for (float w : want) {
      actor.processBuffs(1.0f);
      EXPECT_FLOAT_EQ(actor.hp, w);
    }
    EXPECT_EQ(actor.buffList.size(), 1u);
  }
}

TEST_F(ActorBuffs, PlainBuffsStaySeparateAndBraveOnesLeaveOneAtATime) {
  actor.insertBuff(BuffType::AttackUp, -1.0f, 5.0f, 0.3f);
  actor.insertBuff(BuffType::AttackUp, -1.0f, 5.0f, 0.1f);
  actor.insertBuff(BuffType::SpeedUp, -1.0f, 5.0f, 0.4f);
  actor.insertBuff(0x10001, 0.0f, -1.0f, 0.2f);
  EXPECT_EQ(actor.buffList.size(), 4u);
  float attack = 0.0f;
  actor.FindBuff(1, [&](Buff& b) { attack += b.values[0]; });
  EXPECT_FLOAT_EQ(attack, 0.6f);  // the brave one is found by its low bits too
  EXPECT_FLOAT_EQ(actor.buffList[2].values[1], 0.4f);

  actor.RemoveBrave();
  EXPECT_EQ(actor.buffList.size(), 3u);
  actor.RemoveBrave();  // none left: nothing else goes
  EXPECT_EQ(actor.buffList.size(), 3u);
}

TEST_F(ActorBuffs, TimedBuffLeavesWhenItsAgeReachesItsDuration) {
  actor.insertBuff(BuffType::AttackUp, -1.0f, 1.0f, 0.3f);
  actor.insertBuff(BuffType::AttackUp, -1.0f, -1.0f, 0.1f);
  const size_t want[] = {2, 2, 2, 1, 1};
  for (size_t w : want) {
    actor.processBuffs(0.25f);
    EXPECT_EQ(actor.buffList.size(), w);
  }
  EXPECT_FLOAT_EQ(actor.buffList[0].values[0], 0.1f);
}

// A tick never lifts hit points above the maximum; the time past the interval is dropped.
TEST_F(ActorBuffs, HealTicksAreCappedAtTheMaximum) {
  struct Case {
    float hp, share, want;
  };
  // A dead actor (hp 0) is not healed back: it would stand with hit points in its "dead" clip.
  const Case cases[] = {{100.0f, 0.05f, 110.0f},
                        {195.0f, 0.05f, 200.0f},
                        {200.0f, 0.5f, 200.0f},
                        {10.0f, 2.0f, 200.0f},
                        {0.0f, 0.05f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    actor.buffList.clear();
    actor.hp = c.hp;
    actor.insertBuff(BuffType::Heal, 1.0f, -1.0f, c.share);
    actor.processBuffs(1.5f);
    EXPECT_FLOAT_EQ(actor.hp, c.want);
    EXPECT_FLOAT_EQ(actor.buffList[0].termElpaedTime, 0.0f);
  }
}

struct ActorStatus : ActorBuffs {};

// Term 0.5 and duration 2: ticks at 0.5, 1, 1.5 and 2 s, and it leaves in the frame its
// age reaches 2, whatever the frames as long as they land on those times.
TEST_F(ActorStatus, BleedingTicksOnItsTermAndLeavesAtItsDuration) {
  struct Case {
    float frame;
    int frames;
  };
  const Case cases[] = {{0.25f, 8}, {0.5f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    actor.hp = 200.0f;
    actor.setAction("idle");
    actor.abnormals.clear();
    stage.numbers.clear();
    actor.abnormals.emplace_back(AbnormalType::BLEEDING, 0.5f, 2.0f, 10.0f);
    for (int f = 1; f <= c.frames; ++f) {
      SCOPED_TRACE(f);
      actor.process(c.frame);
      const float age = f * c.frame;
      const int ticks = static_cast<int>(age / 0.5f);
      EXPECT_FLOAT_EQ(actor.hp, 200.0f - 10.0f * ticks);
      EXPECT_EQ(actor.abnormals.size(), age < 2.0f ? 1u : 0u);
      EXPECT_TRUE(actor.isAction("idle"));  // bleeding never plays "hit"
    }
    EXPECT_EQ(stage.numbers.size(), 4u);
    actor.process(0.5f);
    EXPECT_FLOAT_EQ(actor.hp, 160.0f);
  }
}

TEST_F(ActorStatus, OtherKindsOnlyRunOutAndPausedFramesDoNotAge) {
  actor.abnormals.emplace_back(AbnormalType::POISON, 0.1f, 1.0f, 50.0f);
  actor.abnormals.emplace_back(AbnormalType::BLEEDING, 0.1f, 1.0f, 5.0f);
  actor.process(0.0f);
  EXPECT_FLOAT_EQ(actor.abnormals[0].elapsedtime, 0.0f);
  EXPECT_FLOAT_EQ(actor.hp, 200.0f);
  actor.process(0.5f);  // at most one tick a frame, the rest carried
  EXPECT_FLOAT_EQ(actor.hp, 195.0f);
  EXPECT_NEAR(actor.abnormals[1].termTime, 0.4f, 1e-6f);
  actor.process(0.5f);
  EXPECT_FLOAT_EQ(actor.hp, 190.0f);
  EXPECT_TRUE(actor.abnormals.empty());
}

// A bleed that kills: one death, and the list is left whole.
TEST_F(ActorStatus, BleedingToDeathDiesOnce) {
  struct Dying : CountingActor {
    int deaths = 0;
    void Ondead(bool e) override {
      ++deaths;
      abnormals.clear();  // a subclass may clear its state on death
      Actor::Ondead(e);
    }
  } dying;
  dying.attach(stage);
  ASSERT_TRUE(dying.init(Vector3::zero(), 1000, "idle", Direction::R));
  dying.hp = 15.0f;
  dying.abnormals.emplace_back(AbnormalType::BLEEDING, 0.5f, 10.0f, 10.0f);
  dying.abnormals.emplace_back(AbnormalType::BLEEDING, 0.5f, 10.0f, 10.0f);
  dying.process(0.5f);
  dying.process(0.5f);
  EXPECT_EQ(dying.hp, 0.0f);
  EXPECT_EQ(dying.deaths, 1);
  EXPECT_TRUE(dying.abnormals.empty());
}

struct ActorOverlay : ActorBuffs {
  void SetUp() override {
    ActorBuffs::SetUp();
    stage.tween = engine::AnimationCurve::Linear(0, 0, 1, 1);
  }
  std::array<float, 4> overlay() const {
    return {actor.colors[4], actor.colors[5], actor.colors[6], actor.colors[7]};
  }
};

// A hit flash of 0.5 s shows its colour at the age before each frame, and nothing from the
// frame its age reaches 0.5; a longer tween keeps adding its own colour to the sum.
TEST_F(ActorOverlay, FlashAndTweenAreSummedUntilEachRunsOut) {
  actor.OnDamage(1.0f, std::nullopt, Color{1.0f, 0.0f, 0.0f, 1.0f}, 0, true);
  ASSERT_EQ(actor.overlaycolors.size(), 1u);
  actor.overlaycolors.emplace_back(Color{0.0f, 0.5f, 0.0f, 0.0f}, Color{0.0f, 0.5f, 0.0f, 0.0f}, 10.0f);
  struct Frame {
    float red;
    size_t live;
  };
  const Frame frames[] = {{0.0f, 2}, {0.25f, 2}, {0.5f, 2}, {0.75f, 2}, {0.0f, 1}, {0.0f, 1}};
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    actor.process(0.125f);
    EXPECT_FLOAT_EQ(actor.colors[4], frames[i].red);
    EXPECT_FLOAT_EQ(actor.colors[7], frames[i].red);
    EXPECT_FLOAT_EQ(actor.colors[5], 0.5f);
    EXPECT_EQ(actor.overlaycolors.size(), frames[i].live);
  }
  EXPECT_EQ(stage.lastRenderer->drawnColors.back()[5], 0.5f);  // handed to the renderer
}

TEST_F(ActorOverlay, CurveShapesTheTweenClampedAndNoTweenMeansNoOverlay) {
  struct Case {
    const char* name;
    engine::AnimationCurve curve;
    float want;  // at half age
  };
  const Case cases[] = {{"linear", engine::AnimationCurve::Linear(0, 0, 1, 1), 0.5f},
                        {"over one", engine::AnimationCurve::Linear(0, 0, 1, 4), 1.0f},
                        {"below zero", engine::AnimationCurve::Linear(0, 0, 1, -4), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage.tween = c.curve;
    actor.overlaycolors.clear();
    actor.overlaycolors.emplace_back(Color{0, 0, 0, 0}, Color{0, 0, 1.0f, 0}, 1.0f);
    actor.process(0.5f);
    actor.process(0.5f);
    EXPECT_FLOAT_EQ(actor.colors[6], c.want);
  }
  actor.overlaycolors.clear();
  actor.process(0.1f);
  EXPECT_EQ(overlay(), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(ActorOverlay, PausedFrameKeepsTheOverlayAndZeroDurationAddsNothing) {
  actor.overlaycolors.emplace_back(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 1.0f);
  actor.process(0.5f);
  actor.process(0.0f);
  EXPECT_FLOAT_EQ(actor.overlaycolors[0].ElpaedTime, 0.5f);
  actor.overlaycolors.emplace_back(Color{1, 1, 1, 1}, Color{1, 1, 1, 1}, 0.0f);
  actor.process(0.25f);
  EXPECT_FLOAT_EQ(actor.colors[4], 0.5f);
  EXPECT_EQ(actor.overlaycolors.size(), 1u);
}

// Once for the stage, however many actors flash.
TEST_F(ActorOverlay, MissingTweenCurveIsLoggedOnceAndRunsLinear) {
  engine::LogCapture log;
  stage.tween.reset();
  CountingActor other;
  other.attach(stage);
  ASSERT_TRUE(other.init(Vector3::zero(), 1000, "idle", Direction::R));
  for (Actor* a : {static_cast<Actor*>(&actor), static_cast<Actor*>(&other)}) {
    a->overlaycolors.emplace_back(Color{0, 0, 0, 0}, Color{1, 0, 0, 0}, 1.0f);
    a->process(0.25f);
    a->process(0.25f);
    EXPECT_FLOAT_EQ(a->colors[4], 0.25f);
  }
  EXPECT_EQ(log.count("the tween curve is missing"), 1);
}

// Carried effects: let go of after their time, staying put in the world; -1 never; an
// effect object its script destroyed is not touched.
TEST_F(ActorBuffs, CarriedEffectsDetachAfterTheirTime) {
  engine::Engine eng;
  engine::GameObject* body = eng.scene.CreateObject("body");
  body->transform()->localPosition = {2, 0, 3};
  struct Case {
    const char* name;
    float detach;
    bool attachedAfter;
  };
  const Case cases[] = {{"never", -1.0f, true}, {"after 0.5 s", 0.5f, false}, {"after 5 s", 5.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* fx = eng.scene.CreateObject("fx", body);
    fx->transform()->localPosition = {0, 1, 0};
    actor.effects.clear();
    actor.effects.emplace_back(c.detach, fx);
    actor.process(0.25f);
    actor.process(0.0f);
    EXPECT_EQ(fx->transform()->parent(), body->transform());
    actor.process(0.5f);
    EXPECT_EQ(fx->transform()->parent() == body->transform(), c.attachedAfter);
    EXPECT_EQ(fx->transform()->position(), Vector3(2, 1, 3));
    EXPECT_EQ(actor.effects.size(), 1u);
  }

  engine::GameObject* gone = eng.scene.CreateObject("gone", body);
  actor.effects.clear();
  actor.effects.emplace_back(0.1f, gone);
  eng.scene.Destroy(gone);
  actor.process(0.5f);  // the handle reports gone: nothing is detached or read
  EXPECT_TRUE(actor.effects[0].effect.gone());
}

}  // namespace
