// Lines: points set by code, a strip facing each camera whose width and colour run from the
// first point to the last, and the render hook queueing it beside trails.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/particles/LineRenderer.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Exercises a LineRenderer from its stored points to the strip mesh it queues for a camera. The
// fixture gives every test the same scene: a camera at z = -10 looking along +z and an object
// whose line already has a material, so a test only sets points and inspects the outcome. Two
// tests call Queue by hand on their own queue, while the last lets the render hook do it as part
// of a frame. The raw pointers refer to objects in the engine's scene, so they are good only while
// eng lives.
class LineFixture : public ::testing::Test {
 protected:
  LineFixture() : eng({.resourcesRoot = "resources"}) {
    GameObject* c = eng.scene.CreateObject("Main Camera");
    c->transform()->localPosition = {0, 0, -10};
    camera = c->AddComponent<Camera>();
    holder = eng.scene.CreateObject("Ring");
    line = holder->AddComponent<LineRenderer>();
    line->material = std::make_shared<Material>();
  }
  Engine eng;
  Camera* camera;
  GameObject* holder;
  LineRenderer* line;
};

TEST_F(LineFixture, PositionsAreSetByCountAndIndexWithinTheCountOnly) {
  const std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
  line->SetPositions(points);
  EXPECT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(2), Vector3(2, 1, 0));
  line->SetPosition(1, {5, 5, 5});
  line->SetPosition(3, {9, 9, 9});  // outside: nothing
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line->GetPosition(1), Vector3(5, 5, 5));
  EXPECT_EQ(line->GetPosition(3), Vector3());
  EXPECT_EQ(line->GetPosition(-1), Vector3());
  // Growing the list from 3 to 5 fills the new places with zero vectors, and a negative count ends
  // as an empty list.
  line->setPositionCount(5);
  EXPECT_EQ(line->GetPosition(4), Vector3());
  line->setPositionCount(-2);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LineFixture, StripTapersAndBlendsFromTheFirstPointToTheLast) {
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  line->startWidth = 1;
  line->endWidth = 0;
  line->widthMultiplier = 2;
  line->startColor = Color(1, 0, 0, 1);
  line->endColor = Color(0, 0, 1, 0);
  InstancedDrawQueue queue;
  line->Queue(queue, *camera);
  ASSERT_EQ(queue.size(), 1u);
  const Mesh& m = *line->mesh();
  // Each point gives two vertices, 2i and 2i + 1, one on either edge. Three points make two
  // segments of two triangles: 2 x 2 x 3 = 12 indices.
  ASSERT_EQ(m.vertexCount(), 6);
  EXPECT_EQ(m.indexCount(0), 12);
  struct Case {
    int point;
    float width;
    Color color;
  };
  // At the middle point the width is 2 x (1 + 0) / 2 = 1, and each colour channel is halfway too.
  // The points are evenly spaced, so blending by index or by length would agree here.
  for (const Case& c : {Case{0, 2.0f, Color(1, 0, 0, 1)}, Case{1, 1.0f, Color(0.5f, 0, 0.5f, 0.5f)},
                        Case{2, 0.0f, Color(0, 0, 1, 0)}}) {
    SCOPED_TRACE(c.point);
    const Vector3 across = m.vertices()[2 * c.point + 1] - m.vertices()[2 * c.point];
    EXPECT_NEAR(across.magnitude(), c.width, 1e-5f);
    EXPECT_NEAR(std::fabs(across.y), c.width, 1e-5f);  // the camera looks along +z
    EXPECT_NEAR(m.colors()[2 * c.point].r, c.color.r, 1e-5f);
    EXPECT_NEAR(m.colors()[2 * c.point].a, c.color.a, 1e-5f);
  }
  EXPECT_FLOAT_EQ(queue.entries()[0].block.properties.GetFloat("_Cull"), 0.0f);  // both faces
}

TEST_F(LineFixture, NothingIsQueuedWithoutTwoPointsOrAMaterial) {
  InstancedDrawQueue queue;
  // A single point gives the strip no direction. Both attempts share one queue, so the final zero
  // covers each of them.
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}});
  line->Queue(queue, *camera);
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
  line->material = nullptr;
  line->Queue(queue, *camera);
  EXPECT_EQ(queue.size(), 0u);
}

TEST_F(LineFixture, TheRenderHookQueuesLinesForEveryCamera) {
  NullBackend backend;
  Renderer renderer(backend);
  ParticleRenderHook hook(renderer, eng.scene);
  line->SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
  // Nothing calls renderFrame here, so the queued draw stays in the renderer to be looked at.
  eng.runFrame(0.1f);
  ASSERT_EQ(renderer.instancedDraws().size(), 1u);
  EXPECT_EQ(renderer.instancedDraws().entries()[0].camera.get(), camera);
  holder->SetActive(false);
  eng.runFrame(0.1f);
  EXPECT_EQ(renderer.instancedDraws().size(), 0u);  // the undrawn last frame's taken back, none new
}

}  // namespace
}  // namespace engine
