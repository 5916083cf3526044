// Trails: points laid as the object moves, aged on the scaled clock, and the strip they make.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

class TrailFixture : public ::testing::Test {
 protected:
  TrailFixture() : eng({.resourcesRoot = "resources"}) {
    GameObject* c = eng.scene.CreateObject("Main Camera");
    c->transform()->localPosition = {0, 0, -10};
    camera = c->AddComponent<Camera>();
    mover = eng.scene.CreateObject("Bullet");
    trail = mover->AddComponent<TrailRenderer>();
    trail->time = 1;
    trail->minVertexDistance = 0.5f;
    trail->material = std::make_shared<Material>();
  }
  // One frame of `dt` after moving the object along x to `x`.
  void MoveTo(float x, float dt = 0.125f) {
    mover->transform()->localPosition = {x, 0, 0};
    eng.runFrame(dt);
  }

  Engine eng;
  Camera* camera;
  GameObject* mover;
  TrailRenderer* trail;
};

TEST_F(TrailFixture, PointsAreLaidAtTheMinimumDistanceAndExpireAfterTheTime) {
  MoveTo(0);
  MoveTo(0.25f);  // closer than 0.5 to the last point: none
  MoveTo(0.5f);
  MoveTo(1.5f);
  ASSERT_EQ(trail->positionCount(), 3);
  EXPECT_EQ(trail->GetPosition(1), Vector3(0.5f, 0, 0));
  for (int i = 0; i < 5; ++i) MoveTo(1.5f);  // standing still: nothing new
  EXPECT_EQ(trail->positionCount(), 2);      // the first point is 1 s old now
  eng.clock.timeScale = 0;
  for (int i = 0; i < 8; ++i) MoveTo(1.5f);
  EXPECT_EQ(trail->positionCount(), 2);  // a paused clock ages nothing
}

TEST_F(TrailFixture, StripRunsFromTheOldestPointToTheHeadWithTaperingWidth) {
  trail->startWidth = 1;
  trail->endWidth = 0;
  trail->widthMultiplier = 2;
  trail->colorGradient = ColorGradient::TwoColors(Color::white(), Color(1, 1, 1, 0));
  MoveTo(0, 0.5f);
  MoveTo(1, 0.25f);
  mover->transform()->localPosition = {1.25f, 0, 0};  // the head, not laid yet
  InstancedDrawQueue queue;
  trail->Queue(queue, *camera);
  ASSERT_EQ(queue.size(), 1u);
  const Mesh& m = *trail->mesh();
  ASSERT_EQ(m.vertexCount(), 6);  // two points and the head
  EXPECT_EQ(m.indexCount(0), 12);
  // The oldest point is 0.25 of its 1 s life in: width 0.75 x 2, spread across y (view is +z).
  EXPECT_NEAR(std::fabs(m.vertices()[1].y - m.vertices()[0].y), 1.5f, 1e-5f);
  EXPECT_NEAR(std::fabs(m.vertices()[5].y - m.vertices()[4].y), 2.0f, 1e-5f);  // the head: full width
  EXPECT_FLOAT_EQ(m.colors()[0].a, 0.75f);
  EXPECT_FLOAT_EQ(queue.entries()[0].block.properties.GetFloat("_Cull"), 0.0f);  // both faces

  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailFixture, AutodestructRemovesTheObjectOnceItsTrailHasRunOut) {
  trail->autodestruct = true;
  Handle<GameObject> h(mover);
  MoveTo(0);
  MoveTo(1);
  for (int i = 0; i < 7; ++i) MoveTo(1);
  EXPECT_FALSE(h.gone());  // the newest point is 0.875 s old
  MoveTo(1);
  EXPECT_TRUE(h.gone());
}

// Every camera's draws are queued before any renders, so each camera needs a strip of its
// own: one shared strip would face whichever camera was queued last.
TEST_F(TrailFixture, EachCameraOfAFrameGetsAStripFacingIt) {
  NullBackend backend;
  Renderer renderer(backend);
  ParticleRenderHook hook(renderer, eng.scene);
  GameObject* side = eng.scene.CreateObject("Side Camera");
  side->transform()->localPosition = {-10, 0, 0};
  side->transform()->localRotation = Quaternion::Euler({0, 90, 0});  // looks along +x
  side->AddComponent<Camera>();
  for (float y : {0.0f, 1.0f, 2.0f}) {
    mover->transform()->localPosition = {0, y, 0};  // moving up
    eng.runFrame(0.125f);
  }
  ASSERT_EQ(renderer.instancedDraws().size(), 2u);
  struct Case {
    const char* camera;
    Vector3 across;  // the axis the strip's width lies along
  };
  const Case cases[] = {{"Main Camera", Vector3::right()}, {"Side Camera", Vector3::forward()}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].camera);
    const InstancedDrawQueue::Entry& e = renderer.instancedDraws().entries()[i];
    ASSERT_TRUE(e.camera.get());
    EXPECT_EQ(e.camera->gameObject()->name(), cases[i].camera);
    const Mesh& m = *e.mesh;
    ASSERT_GE(m.vertexCount(), 2);
    Vector3 width = m.vertices()[1] - m.vertices()[0];
    EXPECT_NEAR(std::fabs(Vector3::Dot(width, cases[i].across)), width.magnitude(), 1e-4f);
    EXPECT_GT(width.magnitude(), 0.1f);
  }
}

}  // namespace
}  // namespace engine
