// The renderer interface: the base's neutral answers, and the order, redraw and scale
// timing with which an actor drives a renderer each frame.

#include <gtest/gtest.h>

#include "actors/Actor.h"
#include "render/ActorRenderer.h"
#include "tests/actors/FakeActorStage.h"

using actortest::CountingActor;
using actortest::FakeActorStage;
using engine::Vector3;

namespace {

TEST(ActorRendererBase, DrawsNothingAndAnswersNeutrally) {
  ActorRenderer r;
  r.setDirection(Direction::L);
  r.setTime(3.0f);
  r.setTime(1, 2.0f);
  r.addDelta(0.5f);
  r.setScaleX(4.0f);
  EXPECT_EQ(r.getDirection(), Direction::None);
  EXPECT_FLOAT_EQ(r.getTime(0), 0.0f);
  EXPECT_FALSE(r.SampleAnimation(ActorColors{}));
  EXPECT_EQ(r.GetTransform(), nullptr);
  EXPECT_FALSE(r.isSkeletal());
  EXPECT_FLOAT_EQ(r.getScaleX(), 0.0f);  // only setScale stores

  r.setScale(2.0f, 3.0f);
  r.setPosition({1, 2, 3});
  r.setRotation(engine::Quaternion::AngleAxis(30.0f, Vector3::right()), 2);
  r.setClipname("run");
  EXPECT_FLOAT_EQ(r.getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(r.getScaleY(), 3.0f);
  EXPECT_EQ(r.getPostion(), Vector3(1, 2, 3));
  EXPECT_EQ(r.rotation, engine::Quaternion::AngleAxis(30.0f, Vector3::right()));
  EXPECT_EQ(r.clipname, "run");
}

struct ActorDrawing : ::testing::Test {
  FakeActorStage stage;
  CountingActor actor;
  actortest::RecordingRenderer* r = nullptr;

  void SetUp() override {
    stage.addRow(2001).baseheight = 0.5f;
    actor.attach(stage);
    ASSERT_TRUE(actor.init(Vector3(1, 0, 2), 2001, "idle", Direction::R));
    r = stage.lastRenderer;
    r->clear();
  }
};

// The class hook runs first, then the renderer in a fixed order; a paused frame draws the
// same clip time again.
TEST_F(ActorDrawing, EachFrameCallsTheRendererInOrderAndAPauseRedraws) {
  actor.onFrame = [this](CountingActor&) { r->calls.push_back("ActorProcess"); };
  const std::vector<std::string> moving = {"ActorProcess", "setPosition(1,0.5,2)", "SampleAnimation",
                                           "setScaleX(1)", "setScaleY(1)",         "addDelta(0.1)"};
  const std::vector<std::string> paused = {"setPosition(1,0.5,2)", "SampleAnimation", "setScaleX(1)",
                                           "setScaleY(1)", "addDelta(0)"};
  actor.process(0.1f);
  EXPECT_EQ(r->calls, moving);
  const float clock = r->clock;

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    r->clear();
    actor.process(0.0f);
    EXPECT_EQ(r->calls, paused);
    EXPECT_FLOAT_EQ(r->clock, clock);
  }
}

TEST_F(ActorDrawing, ActionsRestartTheClipClock) {
  actor.process(0.3f);
  r->clear();
  actor.setAction("hit");
  EXPECT_EQ(r->calls, (std::vector<std::string>{"setClipname(hit)", "setTime(0)"}));
  EXPECT_TRUE(actor.isAction("hit"));
  EXPECT_FALSE(actor.isAction("idle"));
  EXPECT_FLOAT_EQ(r->clock, 0.0f);
}

// The scale the frame hands over after drawing shows from the next frame; a class hook that
// sets the renderer's scale itself (as monsters do) shows at once, since it runs first.
TEST_F(ActorDrawing, ScaleShowsFromTheFrameAfterItIsHandedOver) {
  actor.process(0.1f);
  actor.scaleX = 2.0f;
  actor.process(0.1f);
  actor.process(0.1f);
  actor.onFrame = [](CountingActor& a) {
    a.scaleX = 3.0f;
    a._Anim->setScaleX(a.scaleX);
  };
  actor.process(0.1f);
  EXPECT_EQ(r->drawnScaleX, (std::vector<float>{1.0f, 1.0f, 2.0f, 3.0f}));
}

// The overlay half comes from the live tweens, rebuilt before the draw.
TEST_F(ActorDrawing, ColourBlockIsHandedOverWhole) {
  actor.colors[7] = 0.9f;  // overwritten by the tweens' sum
  actor.overlaycolors.emplace_back(engine::Color{0, 0, 0, 0.25f}, engine::Color{0, 0, 0, 0.25f}, 1.0f);
  actor.process(0.1f);
  ASSERT_EQ(r->drawnColors.size(), 1u);
  EXPECT_EQ(r->drawnColors[0], (ActorColors{0.5f, 0.25f, 0.125f, 1.0f, 0.0f, 0.0f, 0.0f, 0.25f}));
}

}  // namespace
