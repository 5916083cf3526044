// Barricades and item boxes: hits, falls, drops, and their meshes in the dynamic batch.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "actors/barricade.h"
#include "actors/itembox.h"
#include "engine/render/Shader.h"
#include "render/Ka7VelRenderer.h"
#include "render/MeshData.h"
#include "render/RenderFactory.h"
#include "tests/actors/FakeMonsterStage.h"

using actortest::FakeMonsterStage;
using engine::Vector3;

namespace {

// Runs barricades and item boxes on a fake stage that hands out scripted random numbers and
// records drops and sounds. The fixture gives both names a one-triangle mesh with its own
// material, so a test can find the matching buffer in the shared dynamic renderer and count its
// slots. A test attaches an object to the stage, initialises it, then steps, hits or kills it and
// reads what the stage recorded. The renderer is global state, set up before each test and reset
// after it.
struct MeshStage : FakeMonsterStage {
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, MeshData, std::less<>> meshes;
  const MeshData* GetMesh(std::string_view name) override {
    auto it = meshes.find(name);
    return it == meshes.end() ? nullptr : &it->second;
  }
};

struct Walls : ::testing::Test {
  MeshStage stage;
  Actor hero;

  void SetUp() override {
    RenderFactory::init();
    auto shader = engine::Shader::Parse("Test", "#pass Forward\n#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n");
    for (const char* name : {"barricade", "itembox"}) {
      auto mesh = std::make_shared<engine::Mesh>(name);
      mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
      mesh->SetTriangles({0, 1, 2}, 0);
      stage.meshes[name] = MeshData{.mesh = mesh, .materials = std::vector{std::make_shared<engine::Material>(shader)}};
    }
    stage.hero = hero.handle();
    // Far from the places where the tests put their objects, so that no box opens by touch until a
    // test moves the hero.
    hero.position = Vector3(50, 0, 50);
  }
  void TearDown() override { RenderFactory::Reset(); }
  size_t drawn(std::string_view name) {
    // The name must be one that SetUp registered, as the result of find is used unchecked.
    const MeshData& m = stage.meshes.find(name)->second;
    const RenderBuf* b = RenderFactory::dynamicRenderer()->find((*m.materials)[0].get(), m.mesh.get());
    // No buffer for this material and mesh means that nothing has been drawn with them yet, which
    // counts as zero.
    return b ? b->slots().size() : 0;
  }
};

TEST_F(Walls, ABarricadeSurvivesAnyHitsAndIsDrawnOnlyInRunningFrames) {
  barricade wall;
  wall.attach(stage);
  wall.init(0, Vector3(2, 0.01f, 3));
  EXPECT_EQ(stage.sounds, std::vector<std::string>{"barrigatedrop"});
  for (int i = 0; i < 50; ++i) wall.OnDamage(1e9f, "hit", engine::Color{1, 0, 0, 1}, 0, false);
  EXPECT_EQ(wall.hp, 1.0f);
  EXPECT_FALSE(wall.beRelease);
  EXPECT_TRUE(stage.drops.empty());
  wall.process(0.0f);  // paused
  EXPECT_EQ(drawn("barricade"), 0u);
  wall.process(0.016f);
  EXPECT_EQ(drawn("barricade"), 1u);
}

TEST_F(Walls, TwentyFallingBarricadesGiveTwentyToAHundredGemsNearThem) {
  stage.randoms.clear();
  // Fractions of multiples of 0.618034 spread evenly over 0 to 1 and are the same on every run, so
  // the gem counts vary between walls without real randomness.
  for (int i = 0; i < 2000; ++i) stage.randoms.push_back(std::fmod(0.618034f * static_cast<float>(i), 1.0f));
  std::vector<std::unique_ptr<barricade>> walls;
  for (int i = 0; i < 20; ++i) {
    walls.push_back(std::make_unique<barricade>());
    walls.back()->attach(stage);
    // Walls stand 3 apart and gems land within 1 on each axis, so one wall's gems can't pass for a
    // neighbour's.
    walls.back()->init(0, Vector3(static_cast<float>(i) * 3.0f, 0.01f, 0));
  }
  std::map<int, int> perWall;
  for (auto& w : walls) {
    // Drops from here on belong to this wall, since the list is shared and grows.
    const size_t before = stage.drops.size();
    w->Ondead(false);
    EXPECT_TRUE(w->beRelease);
    for (size_t k = before; k < stage.drops.size(); ++k) {
      const auto& d = stage.drops[k];
      EXPECT_EQ(d.kind, 1);
      EXPECT_LE(std::fabs(d.at.x - w->position.x), 1.0f);
      EXPECT_LE(std::fabs(d.at.z - w->position.z), 1.0f);
    }
    // Keyed by gems dropped, with the number of walls that dropped that many as the value.
    ++perWall[static_cast<int>(stage.drops.size() - before)];
  }
  EXPECT_GE(stage.drops.size(), 20u);
  EXPECT_LE(stage.drops.size(), 100u);
  for (auto [n, count] : perWall) {
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 5);
  }
}

TEST_F(Walls, AFallenBarricadeGivesNothingOnASecondFall) {
  // A wall's death may come twice in a frame: from a bomb's pass and again from the boss's
  // death through the registry. Only the first pays.
  const struct {
    bool first, second;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    stage.drops.clear();
    // Set again for each case, so that every wall starts from the same draws.
    stage.randoms = {0.99f, 0.5f, 0.5f};
    barricade wall;
    wall.attach(stage);
    wall.init(0, Vector3(2, 0.01f, 3));
    wall.Ondead(c.first);
    const size_t paid = stage.drops.size();
    EXPECT_GE(paid, 1u);
    EXPECT_TRUE(wall.beRelease);
    wall.Ondead(c.second);
    EXPECT_EQ(stage.drops.size(), paid);
    EXPECT_TRUE(wall.beRelease);
  }
}

TEST_F(Walls, ItemBoxKindsByDifficulty) {
  struct Case {
    int32_t difficulty;
    std::vector<float> draws;
    int32_t kind;
  };
  const Case cases[] = {
      {0, {0.0f}, 4}, {0, {0.99f}, 9}, {0, {0.5f}, 7},          // Easy: 4 to 9
      {1, {0.99f, 0.0f}, 4}, {2, {0.7f, 0.99f}, 6}, {1, {0.3f}, 5},  // else a coin kind redraws 4 to 6
  };
  // The kinds fit 4 + floor(draw x 6): 0.5 gives 7 and 0.99 gives 9. Above Easy, 7 to 9 are drawn
  // again as 4 + floor(draw x 3): 0.7 gives 8, then 0.99 gives 6. A first draw of 0.3 gives 5 and
  // stands, so that case needs no second number.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.difficulty << " " << k.draws[0]);
    stage.drops.clear();
    stage.difficultyLevel = k.difficulty;
    stage.randoms.assign(k.draws.begin(), k.draws.end());
    itembox box;
    box.attach(stage);
    box.init(Vector3(1, 0, 1), 0);
    box.OnDamage(1.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
    ASSERT_EQ(stage.drops.size(), 1u);
    EXPECT_EQ(stage.drops[0].kind, k.kind);
  }
}

TEST_F(Walls, CoinBoxesTakeTheDrawnAmountOfAtLeastTen) {
  struct Case {
    std::vector<int32_t> amounts;
    float kindDraw;
    int32_t gold;
  };
  const Case cases[] = {{{3}, 0.5f, 10}, {{40}, 0.99f, 120}, {{}, 0.8f, 20}};
  // The amount is raised to at least 10 and then multiplied by 1, 2 or 3 for kinds 7, 8 and 9. So
  // 3 becomes 10 x 1 = 10, 40 with kind 9 gives 40 x 3 = 120, and an empty list with kind 8 gives
  // 10 x 2 = 20.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gold);
    stage.drops.clear();
    stage.boxGold = k.amounts;
    stage.randoms = {k.kindDraw, 0.0f};
    itembox box;
    box.attach(stage);
    box.init(Vector3(1, 0, 1), 0);
    box.Ondead(true);
    ASSERT_EQ(stage.drops.size(), 1u);
    EXPECT_EQ(stage.drops[0].gold, k.gold);
  }
}

TEST_F(Walls, OneBoxGivesOnePickupHoweverItsDeathComes) {
  itembox box;
  box.attach(stage);
  box.init(Vector3(0, 0, 0), 0);
  hero.position = Vector3(1.0f, 0, 0);  // exactly 1 away: opens it
  box.process(0.016f);
  // The touch has already opened the box; this hit and the direct death after it must add no
  // second pickup.
  box.OnDamage(1.0f, std::nullopt, engine::Color{1, 1, 1, 1}, 0, false);
  box.Ondead(false);
  EXPECT_TRUE(box.beRelease);
  EXPECT_EQ(stage.drops.size(), 1u);
  EXPECT_EQ(drawn("itembox"), 0u);
  EXPECT_EQ(stage.sounds, std::vector<std::string>{"baseitem"});
}

TEST_F(Walls, AClosedBoxIsDrawnYellowAndNotWhilePaused) {
  itembox box;
  box.attach(stage);
  box.init(Vector3(0, 0, 0), 0);
  hero.position = Vector3(0.0f, 0, 0);
  box.process(0.0f);  // paused: no touch, no draw
  EXPECT_FALSE(box.beRelease);
  EXPECT_EQ(drawn("itembox"), 0u);
  // Out of reach, so that this running frame draws the box instead of opening it.
  hero.position = Vector3(5.0f, 0, 0);
  box.process(0.016f);
  EXPECT_EQ(drawn("itembox"), 1u);
  // The colour is read back from the material, where the box's draw has left it; 0.92156863 is 235
  // / 255.
  const engine::Color c = (*stage.meshes["itembox"].materials)[0]->GetColor("_BaseColor");
  EXPECT_NEAR(c.g, 0.92156863f, 1e-6f);
}

}  // namespace
