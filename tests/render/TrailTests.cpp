// The smoothed trail makers: sample counts and spline replacement per subdivision count, the
// array sampling rule, the strip's width, colours, texture coordinates and triangles, expiry,
// and the instanced queue of generator strips.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "render/TrailGenerator.h"
#include "render/TrailMaker.h"
#include "render/TrailSampling.h"
#include "render/TrailsRenderer.h"

namespace {

using namespace engine;

bool Near(Vector3 a, Vector3 b, float eps = 1e-5f) { return Vector3::Distance(a, b) < eps; }

// Raw sample i: base at (i, 0, 0), tip at (i, 1, 0), made at time i / 10.
TrailPoint Sample(int i) {
  const float x = static_cast<float>(i);
  return {.timeCreated = x / 10, .basePosition = {x, 0, 0}, .tipPosition = {x * x, 1, 0}};
}

TEST(TrailSampling, EachSampleAddsItsCopiesAndTheFourthStartsTheSpline) {
  struct Case {
    int subdivisions;
    int samples;
    size_t smoothed;  // 1 + (samples - 1) x (subdivisions + 1)
  };
  const Case cases[] = {{4, 1, 1}, {4, 3, 11}, {4, 4, 16}, {4, 6, 26}, {0, 4, 4}, {1, 5, 9}, {-3, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.subdivisions) + " subdivisions, " + std::to_string(c.samples) + " samples");
    TrailSamples s;
    s.subdivisions = c.subdivisions;
    for (int i = 0; i < c.samples; ++i) s.insert(Sample(i));
    EXPECT_EQ(s.smoothedPoints.size(), c.smoothed);
    EXPECT_LE(s.points.size(), 4u);
  }
}

TEST(TrailSampling, ThreeSamplesAreCopiesOnly) {
  TrailSamples s;
  for (int i = 0; i < 3; ++i) s.insert(Sample(i));
  ASSERT_EQ(s.smoothedPoints.size(), 11u);
  const int raw[11] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.smoothedPoints[k].tipPosition, Sample(raw[k]).tipPosition);
    EXPECT_EQ(s.smoothedPoints[k].timeCreated, Sample(raw[k]).timeCreated);
  }
}

TEST(TrailSampling, TheFourthSampleReplacesAllSixteenBySplineSamples) {
  TrailSamples s;
  for (int i = 0; i < 4; ++i) s.insert(Sample(i));
  ASSERT_EQ(s.smoothedPoints.size(), 16u);
  EXPECT_TRUE(Near(s.smoothedPoints[0].tipPosition, Sample(0).tipPosition));
  EXPECT_TRUE(Near(s.smoothedPoints[15].tipPosition, Sample(3).tipPosition));
  EXPECT_TRUE(Near(s.smoothedPoints[5].tipPosition, Sample(1).tipPosition));   // end of the first segment
  EXPECT_TRUE(Near(s.smoothedPoints[10].tipPosition, Sample(2).tipPosition));  // end of the second
  // The base runs along a straight, evenly spaced line: the middle segment stays on it.
  EXPECT_TRUE(Near(s.smoothedPoints[8].basePosition, {1.6f, 0, 0}));
  // The first segment repeats P0 as its outer control point: x(t) = 0.5 (t + 2t^2 - t^3).
  EXPECT_TRUE(Near(s.smoothedPoints[1].basePosition, {0.5f * (0.2f + 2 * 0.04f - 0.008f), 0, 0}));
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(s.smoothedPoints[k].timeCreated, 0.3f * k / 16, 1e-6f);  // t0 0, t1 0.3
  }
  // The fifth replaces the last 16 of its 21: the first five stay as they were.
  const TrailPoint first = s.smoothedPoints[4];
  s.insert(Sample(4));
  ASSERT_EQ(s.smoothedPoints.size(), 21u);
  EXPECT_EQ(s.smoothedPoints[4].tipPosition, first.tipPosition);
  EXPECT_TRUE(Near(s.smoothedPoints[5].tipPosition, Sample(1).tipPosition));
  EXPECT_NEAR(s.smoothedPoints[5].timeCreated, 0.1f, 1e-6f);
}

TEST(TrailSampling, CatmullRomPassesThroughItsInnerPoints) {
  const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 1};
  EXPECT_TRUE(Near(CatmullRom(p0, p1, p2, p3, 0), p1));
  EXPECT_TRUE(Near(CatmullRom(p0, p1, p2, p3, 1), p2));
  // 0.5 (2 p1 + (p2 - p0) / 2 + (2 p0 - 5 p1 + 4 p2 - p3) / 4 + (3 p1 - p0 - 3 p2 + p3) / 8)
  EXPECT_TRUE(Near(CatmullRom(p0, p1, p2, p3, 0.5f), {2, 2.25f, 0.5f}));
}

TEST(TrailSampling, ArraysAreSampledBetweenTheTwoEntriesAroundTheFraction) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> values;
    float f;
    float expected;
  };
  const Case cases[] = {
      {{0, 10, 20}, 0.75f, 15},    {{0, 10, 20}, 0, 0},      {{0, 10, 20}, 0.5f, 10},
      {{0, 10, 20}, 1, 20},        {{0, 10, 20}, 0.25f, 5},  {{7}, 0.6f, 7},
      {{0, 10}, 0.3f, 3},          {{0, 10, 20}, 1.5f, 20},  // past the end: the last
      {{0, 10, 20}, -0.25f, 2.5f},  // before the start: lo -1 counts in the mix, then reads from 0
      {{0, 10, 20}, nan, 0},       {{0, 10, 20}, 1e30f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.values.size()) + " at " + std::to_string(c.f));
    EXPECT_NEAR(SampleAt(c.values, c.f), c.expected, 1e-4f);
  }
  const std::vector<Color> colors{Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 0)};
  EXPECT_EQ(SampleAt(colors, 0.75f), Color(0, 0.5f, 0.5f, 0.5f));
}

class TrailMakers : public ::testing::Test {
 protected:
  TrailMakers() : eng({.resourcesRoot = "resources"}) {
    blade = eng.scene.CreateObject("blade");
    base = eng.scene.CreateObject("base", blade);
    tip = eng.scene.CreateObject("tip", blade);
    tip->transform()->localPosition = {0, 2, 0};
    maker = blade->AddComponent<TrailMaker>();
    maker->_material = std::make_shared<Material>();
    maker->setTransform(base->transform(), tip->transform());
    maker->init();
  }
  Engine eng;
  GameObject* blade;
  GameObject* base;
  GameObject* tip;
  TrailMaker* maker;
};

TEST_F(TrailMakers, InitMakesTheTrailObjectOnItsLayerAndDestroyingTheMakerTakesItAlong) {
  GameObject* trail = maker->_trailObject.get();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->name(), "Trail");
  EXPECT_EQ(trail->layer, Layers::UIOver);
  EXPECT_EQ(trail->parent(), nullptr);
  auto* r = trail->GetComponent<MeshRenderer>();
  EXPECT_EQ(r->mesh, maker->_trailMesh);
  EXPECT_EQ(maker->_trailMesh->name, "bladeTrailMesh");
  EXPECT_FLOAT_EQ(maker->_minVertexDistanceSqr, 0.1f * 0.1f);
  maker->init();  // a second init only empties the samples
  EXPECT_EQ(maker->_trailObject.get(), trail);
  const Handle<GameObject> kept = maker->_trailObject;
  eng.scene.Destroy(blade);
  eng.runFrame(0.1f);
  EXPECT_TRUE(kept.gone());
}

TEST_F(TrailMakers, SamplesNeedBothEndsAndAddTheirLocalPositions) {
  maker->insertpoint(0, {5, 0, 0});
  ASSERT_EQ(maker->points().size(), 1u);
  EXPECT_EQ(maker->points()[0].tipPosition, Vector3(5, 2, 0));
  EXPECT_EQ(maker->_lastPosition, Vector3(5, 0, 0));
  eng.scene.Destroy(tip);
  maker->insertpoint(0.1f, {6, 0, 0});
  EXPECT_EQ(maker->points().size(), 1u);
}

TEST_F(TrailMakers, StripWidthColoursAndCoordinatesFollowTheSampleAge) {
  maker->_lifeTime = 1;
  maker->_sizes = {1, 0};
  maker->subdivisions = 0;  // one smoothed entry per sample
  for (int i = 0; i < 4; ++i) maker->insertpoint(0.25f * i, {static_cast<float>(i), 0, 0});
  ASSERT_TRUE(maker->createmesh(1.0f));
  const Mesh& m = *maker->_trailMesh;
  ASSERT_EQ(m.vertexCount(), 8);
  // The spline times point k at 0.75 x k / 4, so at 1.0 it is f = 1 - 0.1875 k of its life
  // old: width 1 - f of the full 2 across, grey 1 - f. Its place is the raw sample's.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const float f = 1.0f - 0.1875f * k, w = 1 - f, x = static_cast<float>(k);
    EXPECT_TRUE(Near(m.vertices()[2 * k], {x, 1 - w, 0}, 1e-4f));
    EXPECT_TRUE(Near(m.vertices()[2 * k + 1], {x, 1 + w, 0}, 1e-4f));
    EXPECT_NEAR(m.colors()[2 * k].a, 1 - f, 1e-5f);
    EXPECT_NEAR(m.uv(0)[2 * k].x, 1 - k / 4.0f, 1e-6f);
    EXPECT_NEAR(m.uv(0)[2 * k + 1].x, k / 4.0f, 1e-6f);
    EXPECT_EQ(m.uv(0)[2 * k + 1].y, 1.0f);
  }
  const std::vector<uint16_t> first{0, 1, 2, 3, 2, 1};
  EXPECT_EQ(std::vector<uint16_t>(m.triangles(0).begin(), m.triangles(0).begin() + 6), first);
  EXPECT_EQ(m.indexCount(0), 18);
}

TEST_F(TrailMakers, WithoutSizesTheStripHasNoWidth) {
  for (int i = 0; i < 2; ++i) maker->insertpoint(0.1f * i, {static_cast<float>(i), 0, 0});
  ASSERT_TRUE(maker->createmesh(0.2f));
  const Mesh& m = *maker->_trailMesh;
  for (int k = 0; k < m.vertexCount() / 2; ++k) EXPECT_EQ(m.vertices()[2 * k], m.vertices()[2 * k + 1]);
}

TEST_F(TrailMakers, ExpiredSamplesGoAndAStripOfFewerThanTwoLeavesTheLastShown) {
  maker->_sizes = {1};
  for (int i = 0; i < 3; ++i) maker->insertpoint(0.1f * i, {static_cast<float>(i), 0, 0});
  ASSERT_TRUE(maker->createmesh(0.3f));
  const int shown = maker->_trailMesh->vertexCount();
  EXPECT_EQ(shown, 22);
  // At 1.15 only the samples made at 0.2 (five of them) are younger than the life of 1 s.
  ASSERT_TRUE(maker->createmesh(1.15f));
  EXPECT_EQ(maker->smoothedPoints().size(), 5u);
  EXPECT_FALSE(maker->createmesh(5.0f));
  EXPECT_TRUE(maker->smoothedPoints().empty());
  EXPECT_EQ(maker->_trailMesh->vertexCount(), 10);  // the last strip stays shown
}

class TrailQueue : public ::testing::Test {
 protected:
  TrailQueue() : eng({.resourcesRoot = "resources"}), renderer(backend) {
    eng.services.set(&renderer);
    BatchTarget::Bind(eng);
    TrailsRenderer::Reset();
    GameObject* cam = eng.scene.CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
  }
  ~TrailQueue() override {
    TrailsRenderer::Reset();
    BatchTarget::Unbind();
    eng.services.set<Renderer>(nullptr);
  }
  Engine eng;
  NullBackend backend;
  Renderer renderer;
  Camera* camera;
};

TEST_F(TrailQueue, GeneratorStripsRunTheFullWidthAndAreDrawnOnceByTheMainCamera) {
  TrailGenerator gen;
  gen.material = std::make_shared<Material>();
  gen.init();
  for (int i = 0; i < 4; ++i) gen.insertpoint(0.1f * i, {static_cast<float>(i), 0, 0}, {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(gen._smoothedPoints.size(), 16u);
  EXPECT_FALSE(gen.md.has_value());
  ASSERT_TRUE(gen.createmesh(0.3f, gen));
  ASSERT_TRUE(gen.md.has_value());
  ASSERT_TRUE(gen.md->materials.has_value());
  EXPECT_EQ((*gen.md->materials)[0], gen.material);
  EXPECT_TRUE(gen.material->enableInstancing);
  const Mesh& m = *gen.md->mesh;
  EXPECT_EQ(m.vertices()[0], Vector3(0, 0, 0));  // base and tip exactly
  EXPECT_EQ(m.vertices()[1], Vector3(0, 1, 0));
  EXPECT_NEAR(m.uv(0)[2].x, 1.0f / 16, 1e-6f);
  EXPECT_NEAR(m.uv(0)[3].x, 1.0f / 16, 1e-6f);
  const auto mesh = gen.md->mesh;
  gen.insertpoint(0.4f, {4, 0, 0}, {0, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(gen.createmesh(0.4f, gen));
  EXPECT_EQ(gen.md->mesh, mesh);  // rebuilt in place

  TrailsRenderer::insertTrail(*gen.md);
  TrailsRenderer::insertTrail(MeshData{});  // nothing to draw: skipped
  EXPECT_EQ(TrailsRenderer::trailCount(), 2);
  TrailsRenderer::Render();
  EXPECT_EQ(TrailsRenderer::trailCount(), 0);
  ASSERT_EQ(renderer.instancedDraws().entries().size(), 1u);
  const auto& e = renderer.instancedDraws().entries()[0];
  EXPECT_EQ(e.mesh, mesh);
  EXPECT_EQ(e.layer, Layers::Default);
  EXPECT_FALSE(e.castShadows);
  EXPECT_TRUE(e.receiveShadows);
  EXPECT_EQ(e.camera.get(), camera);
  EXPECT_EQ(e.matrices.size(), 1u);
}

}  // namespace
