// The placed stage objects: the thrown seed's arc and its mesh in the dynamic batch, map
// objects on their tiles and the soil object's four meshes, over a tile world of plain fields.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "actors/TileWorld.h"
#include "actors/mapobject.h"
#include "actors/seed.h"
#include "actors/soilobject.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "render/RenderFactory.h"

using engine::Vector3;

namespace {

// Tiles half a unit apart; meshes by name, some missing.
class FakeTileWorld : public ITileWorld {
 public:
  Vector3 getTilePosition(Point p) const override { return {0.5f * p.x, 0.0f, 0.5f * p.y}; }
  int32_t worldX() const override { return 16; }
  // Records the request and loads nothing: a mesh exists only if the test added it beforehand. The
  // scale goes into the entry through std::to_string, so the expected texts are built the same
  // way.
  void LoadAndCache(std::string_view file, float scale) override {
    loads.push_back(std::string(file) + "@" + std::to_string(scale));
  }
  // Returns nullptr for an unknown name, which is how the tests stand in for a mesh missing from
  // the cache.
  const MeshData* GetMesh(std::string_view name) const override {
    auto it = meshes.find(std::string(name));
    return it == meshes.end() ? nullptr : &it->second;
  }
  MeshData& add(const std::string& name) {
    MeshData& m = meshes[name];
    m.mesh = engine::Primitives::Cube();
    m.materials = {{std::make_shared<engine::Material>()}};
    return m;
  }
  std::vector<std::string> loads;
  // A std::map does not move its entries, so pointers from GetMesh and references from add stay
  // good while further meshes are added.
  std::map<std::string, MeshData> meshes;
};

class Placed : public ::testing::Test {
 protected:
  // The render factory is shared by the whole program, so each test sets it up and resets it, and
  // no instance is left over for the next one.
  void SetUp() override { RenderFactory::init(); }
  void TearDown() override { RenderFactory::Reset(); }
  // Instances of the mesh in the dynamic batch.
  static std::vector<Vector3> drawn(const MeshData& m) {
    std::vector<Vector3> at;
    for (const auto& [key, buf] : RenderFactory::dynamicRenderer()->renderLst()) {
      if (key.mesh != m.mesh->id()) continue;
      for (const auto& [slot, matrix] : buf.slots()) {
        // The fourth column of an instance's matrix holds its translation, which is the place
        // where the mesh is drawn.
        const engine::Vector4 c = matrix.GetColumn(3);
        at.emplace_back(c.x, c.y, c.z);
      }
    }
    return at;
  }
  FakeTileWorld world;
};

// The horizontal step is a fixed share of the way to the target, 1.15 x d each frame, so about 52
// frames at 60 a second cover it. The height rises and falls in that same time and ends the loop
// on reaching the ground.
TEST_F(Placed, SeedLoadsItsMeshAndFliesAnArcToItsTargetDrawnEachFrame) {
  const MeshData& mesh = world.add("beetseed-0");
  struct Case {
    Vector3 from, to;
  };
  for (const Case& c : {Case{{0, 0, 0}, {1, 0, 0}}, Case{{2, 0, 1}, {0.5f, 0, 3}}}) {
    SCOPED_TRACE(c.to.z);
    world.loads.clear();
    seed s;
    s.link(world);
    s.init(c.from, 7);
    // The 7 given to init does not enter the mesh name, which is "beetseed-0" here as well as in
    // the tests that pass 0.
    EXPECT_EQ(world.loads, (std::vector<std::string>{"buildingmesh/beetseed-0@" + std::to_string(1.0f)}));
    EXPECT_EQ(s.mesh, &mesh);
    EXPECT_EQ(s._startposition, c.from);
    s.setTarget(c.from, c.to);
    EXPECT_FLOAT_EQ(s._power, 1.0f);
    EXPECT_FLOAT_EQ(s.speed, 1.15f);
    EXPECT_EQ(s.dir, Vector3(c.to.x - c.from.x, 9.8f, c.to.z - c.from.z));

    const float d = 1.0f / 60.0f;
    float lastY = 0.0f;
    int frames = 0;
    bool rose = false;
    do {
      // Emptied before each step, so that the single instance expected below is this frame's
      // drawing.
      RenderFactory::dynamicRenderer()->Clear();
      const Vector3 before = s.position;
      s.process(d);
      ++frames;
      EXPECT_NEAR(s.position.x - before.x, 1.15f * d * s.dir.x, 1e-5f);
      EXPECT_NEAR(s.position.z - before.z, 1.15f * d * s.dir.z, 1e-5f);
      if (frames <= 3) EXPECT_GT(s.position.y, lastY);  // it rises first
      rose |= s.position.y > 0.2f;
      lastY = s.position.y;
      const std::vector<Vector3> at = drawn(mesh);
      ASSERT_EQ(at.size(), 1u);
      EXPECT_EQ(at[0], s.position);
    } while (s.position.y > 0.0f && frames < 200);
    EXPECT_TRUE(rose);
    // Back on the ground after about one second of its clock, near the target.
    EXPECT_NEAR(static_cast<float>(frames) * d * 1.15f, 1.0f, 0.05f);
    // The seed lands on a whole frame and may pass the target a little. At frame 53 its clock is
    // 1.016, which over the second case's 2 units in z is about 0.03 too far, well within the
    // tolerance.
    EXPECT_NEAR(s.position.x, c.to.x, 0.1f);
    EXPECT_NEAR(s.position.z, c.to.z, 0.1f);
  }
}

// A seed without a tile world logs that and keeps a null mesh, but still flies; it just adds
// nothing to the batch. With a mesh, a frame of zero length neither moves it nor draws it.
TEST_F(Placed, SeedWithoutMeshOrWorldFliesUndrawnAndAPausedFrameDoesNothing) {
  engine::LogCapture log;
  seed lost;
  lost.init({0, 0, 0}, 0);  // no world
  EXPECT_EQ(lost.mesh, nullptr);
  lost.setTarget({0, 0, 0}, {1, 0, 0});
  lost.process(0.1f);
  EXPECT_GT(lost.position.x, 0.0f);
  EXPECT_TRUE(RenderFactory::dynamicRenderer()->renderLst().empty());
  const auto lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogLine& l) {
    return l.text.find("seed: no tile world") != std::string::npos;
  }));

  const MeshData& mesh = world.add("beetseed-0");
  seed paused;
  paused.link(world);
  paused.init({1, 0, 1}, 0);
  paused.setTarget({1, 0, 1}, {2, 0, 1});
  paused.process(0.0f);
  EXPECT_EQ(paused.position, Vector3(1, 0, 1));
  EXPECT_TRUE(drawn(mesh).empty());
}

// The middle case follows the circle: the value 0.5 is taken as 0.5 - 1 = -0.5, and the square
// root of 1 - 0.25 is about 0.866. The cases from 2 to 4 show that the start is added and the
// range is scaled.
TEST(SeedEase, EaseOutCircRunsFromStartToEnd) {
  struct Case {
    float start, end, value, want;
  };
  const Case cases[] = {
      {0, 1, 0, 0}, {0, 1, 1, 1}, {0, 1, 0.5f, std::sqrt(0.75f)}, {2, 4, 1, 4}, {2, 4, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_FLOAT_EQ(seed::easeOutCirc(c.start, c.end, c.value), c.want);
  }
}

// Tile (3, 2) lies at (1.5, 0, 1) with tiles half a unit apart. A frame without a mesh traces "A",
// one with a mesh "A" and "B", and neither draws. An object without a world keeps the position it
// had.
TEST_F(Placed, MapObjectStandsOnItsTileAndOnlyTraces) {
  mapobject o(&world);
  o.init(3, 2);
  EXPECT_EQ(o.position, Vector3(1.5f, 0, 1.0f));
  engine::LogCapture log;
  o.process(0.1f);
  o.currentRenderingMesh = &world.add("anything");
  o.process(0.1f);
  std::vector<std::string> traces;
  for (const engine::LogLine& l : log.lines()) traces.push_back(l.text);
  EXPECT_EQ(traces, (std::vector<std::string>{"A", "A", "B"}));
  EXPECT_TRUE(RenderFactory::dynamicRenderer()->renderLst().empty());

  mapobject nowhere;
  nowhere.position = Vector3(9, 9, 9);
  nowhere.init(3, 2);
  EXPECT_EQ(nowhere.position, Vector3(9, 9, 9));
}

// Meshes 0 and 2 are left out on purpose. They stay in the list as null entries, so an index still
// matches the number in the mesh's name. The object sits 0.001 above its tile.
TEST_F(Placed, SoilObjectLoadsFourMeshesShowsTheLastAndLiftsOffItsTile) {
  const MeshData& last = world.add("soilobj-3");
  world.add("soilobj-1");
  soilobject soil(&world);
  soil.init(4, 6);
  std::vector<std::string> want;
  for (int n = 0; n < 4; ++n)
    want.push_back("MeshDatas/soilobj-" + std::to_string(n) + "@" + std::to_string(1.0f));
  EXPECT_EQ(world.loads, want);
  ASSERT_EQ(soil.mdes.size(), 4u);
  EXPECT_EQ(soil.mdes[0], nullptr);  // not in the cache
  EXPECT_EQ(soil.mdes[1], world.GetMesh("soilobj-1"));
  EXPECT_EQ(soil.mdes[3], &last);
  EXPECT_EQ(soil.currentRenderingMesh, &last);
  EXPECT_EQ(soil.position, Vector3(2.0f, 0.001f, 3.0f));
  engine::LogCapture log;
  soil.process(0.1f);
  EXPECT_EQ(log.lines().size(), 2u);  // "A", "B"
}

}  // namespace
