// Sheets load once, sprites are found by name, and every used sprite gets one mesh record.

#include <gtest/gtest.h>

#include "BatchFixture.h"
#include "engine/core/Log.h"

namespace {

class SpritesPoolTest : public BatchFixture {
 protected:
  // An unknown name marks the test as failed but does not stop it, since EXPECT carries on. A
  // caller that must not go on with a null sprite has to assert the result itself.
  std::shared_ptr<const Sprite> Get(const char* name) {
    std::shared_ptr<const Sprite> s;
    EXPECT_TRUE(SpritesPool::TryGetValue(name, s)) << name;
    return s;
  }
};

TEST_F(SpritesPoolTest, SheetLoadsOnceAndItsSpritesKeepTheirIdentity) {
  SpritesPool::LoadTexture("test_sprites");
  auto hero = Get("test_hero");
  ASSERT_TRUE(hero);
  SpritesPool::LoadTexture("test_sprites");
  EXPECT_EQ(SpritesPool::loadTextures(), (std::vector<std::string>{"test_sprites"}));
  EXPECT_EQ(SpritesPool::spriteCount(), 3u);
  // Compares pointers, so a second load that built an equal copy of the sprite would fail here.
  EXPECT_EQ(Get("test_hero"), hero);
  // Identities are distinct and never 0, which clips keep for "not found".
  auto box = Get("test_box");
  EXPECT_NE(hero->identity, 0);
  EXPECT_NE(box->identity, 0);
  EXPECT_NE(hero->identity, box->identity);
}

TEST_F(SpritesPoolTest, SpriteGeometryComesFromTheIndexAndTheImage) {
  SpritesPool::LoadTexture("test_sprites");
  auto hero = Get("test_hero");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->rect, engine::Rect(0, 0, 32, 48));
  EXPECT_FLOAT_EQ(hero->pivot.x, 16.0f);  // the index's fraction 0.5 of the width, in pixels
  EXPECT_FLOAT_EQ(hero->pivot.y, 0.0f);
  ASSERT_TRUE(hero->texture);
  EXPECT_EQ(hero->textureWidth, 64);
  EXPECT_EQ(hero->textureHeight, 64);
}

TEST_F(SpritesPoolTest, EverySpriteOfEverySheetSharesTheOneStandMaterial) {
  SpritesPool::LoadTexture("test_sprites");
  auto stand = SpritesPool::GetStandMaterial("ignored");
  ASSERT_TRUE(stand);
  EXPECT_TRUE(stand->enableInstancing);
  ASSERT_TRUE(SpritesPool::GetFloorMaterial(""));
  EXPECT_TRUE(SpritesPool::GetFloorMaterial("")->enableInstancing);
  auto hero = Get("test_hero"), box = Get("test_box");
  // A null material makes the pool use its shared one. The call fills the record that
  // FindSpriteData then returns for the sprite's identity.
  SpritesPool::spriteToMesh(hero, nullptr, false);
  SpritesPool::spriteToMesh(box, nullptr, false);
  EXPECT_EQ(SpritesPool::FindSpriteData(hero->identity)->material, stand);
  EXPECT_EQ(SpritesPool::FindSpriteData(box->identity)->material, stand);
  EXPECT_EQ(SpritesPool::FindSpriteData(hero->identity)->texture, hero->texture);
}

TEST_F(SpritesPoolTest, FirstMaterialGivenForASpriteStaysAndItsMeshIsBuiltOnce) {
  SpritesPool::LoadTexture("test_sprites");
  auto hero = Get("test_hero");
  SpritesPool::spriteToMesh(hero, nullptr, false);
  SpriteData* d = SpritesPool::FindSpriteData(hero->identity);
  ASSERT_TRUE(d && d->mesh);
  auto firstMesh = d->mesh;
  auto other = std::make_shared<engine::Material>();
  // A material that differs from the first would show up if the record were overwritten. The
  // record must keep the stand material and the very same mesh object.
  SpritesPool::spriteToMesh(hero, other, false);
  EXPECT_EQ(d->material, SpritesPool::GetStandMaterial(""));
  EXPECT_EQ(d->mesh, firstMesh);
  EXPECT_EQ(d->mesh->name, "test_hero");
}

TEST_F(SpritesPoolTest, FloorFlagPicksTheFloorMeshAndMaterial) {
  SpritesPool::LoadTexture("test_sprites");
  auto box = Get("test_box");
  SpritesPool::spriteToMesh(box, nullptr, true);
  SpriteData* d = SpritesPool::FindSpriteData(box->identity);
  ASSERT_TRUE(d && d->mesh);
  EXPECT_EQ(d->material, SpritesPool::GetFloorMaterial(""));
  // Four vertices mark the floor mesh; a standing one has six.
  EXPECT_EQ(d->mesh->vertexCount(), 4);
  for (const engine::Vector3& v : d->mesh->vertices()) EXPECT_EQ(v.y, 0.0f);
}

// The trace is text that must be logged as an error during the rebuild, and the vertex count tells
// the two kinds of mesh apart.
struct RebuildCase {
  bool isFloor;
  const char* trace;
  int vertexCount;
};

// SpritesPoolTest already brings the gtest fixture base, so just the parameter interface is added.
// TestWithParam would bring in a second one.
class DestroyedMesh : public SpritesPoolTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(DestroyedMesh, IsBuiltAgainOfTheAskedKindWithItsTrace) {
  const RebuildCase& c = GetParam();
  SpritesPool::LoadTexture("test_sprites");
  auto hero = Get("test_hero");
  SpritesPool::spriteToMesh(hero, nullptr, c.isFloor);
  SpriteData* d = SpritesPool::FindSpriteData(hero->identity);
  // Emptying the record's pointer stands in for a destroyed mesh. d is read again after the next
  // spriteToMesh, so the record has to be refilled in place, at the same address.
  d->mesh.reset();
  // Starts after the first build, so the trace has to come from the rebuild.
  engine::LogCapture log;
  SpritesPool::spriteToMesh(hero, nullptr, c.isFloor);
  ASSERT_TRUE(d->mesh);
  EXPECT_EQ(d->mesh->vertexCount(), c.vertexCount);
  EXPECT_TRUE(LoggedAsError(log, c.trace));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DestroyedMesh,
                         ::testing::Values(RebuildCase{false, "Stand", 6}, RebuildCase{true, "Floor", 4}),
                         [](const auto& info) { return info.param.isFloor ? "floor" : "stand"; });

TEST_F(SpritesPoolTest, MissingSheetCountsAsLoadedWithNoSprites) {
  engine::LogCapture log;
  SpritesPool::LoadTexture("no_such_sheet");
  EXPECT_EQ(SpritesPool::loadTextures(), (std::vector<std::string>{"no_such_sheet"}));
  EXPECT_EQ(SpritesPool::spriteCount(), 0u);
  EXPECT_TRUE(log.contains("no_such_sheet"));
  std::shared_ptr<const Sprite> s;
  EXPECT_FALSE(SpritesPool::TryGetValue("test_hero", s));
  // The pointer started out null, and a failed lookup must leave it so.
  EXPECT_FALSE(s);
  SpritesPool::spriteToMesh(nullptr, nullptr, false);  // no sprite: nothing
  // Identity 0 is kept for "not found", so no record may sit under it, even after the call with a
  // null sprite.
  EXPECT_EQ(SpritesPool::FindSpriteData(0), nullptr);
}

}  // namespace
