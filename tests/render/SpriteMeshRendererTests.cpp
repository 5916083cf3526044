// The frame's sprite batches: one batch per sprite mesh, the 1,023 cap, the insert gate, the
// layers, and the data the character shader receives.

#include <gtest/gtest.h>

#include "BatchFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Primitives.h"

namespace {

using Colors = std::array<float, 8>;
// The first four floats arrive as vector a of the instance's record and the last four as vector b,
// so this is a = (1, 1, 1, 1) and b = (0, 0, 0, 0).
const Colors kWhite{1, 1, 1, 1, 0, 0, 0, 0};

class SpriteBatches : public BatchFixture {
 protected:
  // Batches are keyed by mesh id, so the new quad made here gives the sprite a batch of its own.
  // Copies of the returned SpriteData share the mesh pointer and so the batch.
  SpriteData MakeSprite(const char* name) {
    auto mesh = engine::Primitives::Quad();
    mesh->name = name;
    return SpriteData{
        .material = std::make_shared<engine::Material>(shader), .mesh = mesh, .texture = texture};
  }

  // Fixes all arguments but x, factor and colours. Tests tell placements apart by x, which arrives
  // in row 0, column 3 of the instance matrix.
  static void Place(const SpriteData& d, float x = 0, float factor = 0, const Colors& colors = kWhite) {
    SpriteMeshRenderer::insertSpriteData(d, {x, 0, 0, 2}, {0, 0}, 0, 1, 1, factor, colors);
  }

  std::shared_ptr<engine::Shader> shader =
      engine::Shader::Parse("Sprite", "#pass Forward\n#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n");
  std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(4, 4);
};

TEST_F(SpriteBatches, ThousandAndThirtyCopiesDrawTheFirst1023AndCountSevenDrops) {
  SpriteData hero = MakeSprite("hero");
  // Placements 0 to 1022 fill the batch. The seven from 1023 to 1029 are dropped and counted on
  // insertion, so the count is already right before Render.
  for (int i = 0; i < 1030; ++i) Place(hero, static_cast<float>(i));
  EXPECT_EQ(SpriteMeshRenderer::droppedInstances(), 7);
  SpriteMeshRenderer::Render();
  DrawFrame();
  auto draws = ViewDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->instanceCount, 1023);
  // The kept ones are the first placed.
  EXPECT_FLOAT_EQ(draws[0]->matrices.back()(0, 3), 1022.0f);
  SpriteMeshRenderer::Clear();
  EXPECT_EQ(SpriteMeshRenderer::droppedInstances(), 0);
}

TEST_F(SpriteBatches, InsertAfterTheDrawIsIgnoredUntilTheNextClear) {
  SpriteData hero = MakeSprite("hero");
  Place(hero);
  SpriteMeshRenderer::Render();
  // Closes the gate by hand. The placement at x = 1 must then leave the batch at one position, and
  // Clear opens the gate again.
  SpriteMeshRenderer::setIsCleared(false);
  Place(hero, 1);
  ASSERT_EQ(SpriteMeshRenderer::renderLst().size(), 1u);
  EXPECT_EQ(SpriteMeshRenderer::renderLst().begin()->second.positions().size(), 1u);
  SpriteMeshRenderer::Clear();
  EXPECT_TRUE(SpriteMeshRenderer::isCleared());
  EXPECT_TRUE(SpriteMeshRenderer::renderLst().empty());
  Place(hero, 2);
  EXPECT_EQ(SpriteMeshRenderer::renderLst().size(), 1u);
}

// A batch emptied by Clear comes back for its sprite with its storage, and starts over as a
// new one would: this frame's first placement sets the factor, last frame's instances are gone.
TEST_F(SpriteBatches, ABatchReusedInTheNextFrameStartsOverWithItsStorageKept) {
  SpriteData hero = MakeSprite("hero"), box = MakeSprite("box");
  for (int i = 0; i < 50; ++i) Place(hero, static_cast<float>(i), -0.5f);
  Place(box, 0, -0.2f);
  // Read after the last insert, since growth can move the array. Fifty entries leave room for the
  // next frame's single placement, so an equal address there means the storage was reused. The
  // pointer is compared, not followed.
  const engine::Matrix4x4* storage = SpriteMeshRenderer::renderLst().at(hero.mesh->id()).positions().data();
  SpriteMeshRenderer::Render();
  DrawFrame();
  SpriteMeshRenderer::Clear();
  EXPECT_TRUE(SpriteMeshRenderer::renderLst().empty());
  Place(hero, 7, -1.0f);
  ASSERT_EQ(SpriteMeshRenderer::renderLst().size(), 1u);  // the box is not drawn this frame
  const SpriteRenderBuf& buf = SpriteMeshRenderer::renderLst().at(hero.mesh->id());
  EXPECT_EQ(buf.positions().data(), storage);
  ASSERT_EQ(buf.positions().size(), 1u);
  EXPECT_FLOAT_EQ(buf.positions()[0](0, 3), 7.0f);
  SpriteMeshRenderer::Render();
  DrawFrame();
  auto draws = ViewDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->instanceCount, 1);
  // A value of -0.5 here would mean that the reused batch had kept last frame's factor.
  EXPECT_FLOAT_EQ(draws[0]->value("_Factor"), -1.0f);
}

TEST_F(SpriteBatches, PlacementsOfOneSpriteShareABatchWhoseFactorIsTheFirstPlacements) {
  SpriteData hero = MakeSprite("hero"), box = MakeSprite("box");
  Place(hero, 0, -0.5f);
  Place(box, 1, -0.01f);
  // Joins the hero batch although the box was placed in between. Its -1.0 moves this instance's
  // own z by -0.001 but leaves the batch's _Factor at -0.5.
  Place(hero, 2, -1.0f);
  ASSERT_EQ(SpriteMeshRenderer::renderLst().size(), 2u);
  SpriteMeshRenderer::Render();
  DrawFrame();
  auto draws = ViewDraws();
  ASSERT_EQ(draws.size(), 2u);
  // The test does not rely on the order of the two draws, so it picks the batch by the mesh name
  // that MakeSprite set.
  const engine::RecordedDraw* heroDraw = draws[0]->meshName == "hero" ? draws[0] : draws[1];
  EXPECT_EQ(heroDraw->instanceCount, 2);
  EXPECT_FLOAT_EQ(heroDraw->value("_Factor"), -0.5f);
  // Each instance's own factor still moves its z.
  EXPECT_FLOAT_EQ(heroDraw->matrices[0](2, 3), -0.5f * 0.001f);
  EXPECT_FLOAT_EQ(heroDraw->matrices[1](2, 3), -1.0f * 0.001f);
}

TEST_F(SpriteBatches, WorldBatchesDrawOnDefaultAndUiBatchesOnPlayerOverDraw) {
  EXPECT_EQ(SpriteMeshRenderer::layers(), (std::array<int, 3>{engine::Layers::NameToLayer("Default"),
                                                              engine::Layers::NameToLayer("PlayerOverDraw"),
                                                              engine::Layers::NameToLayer("UI")}));
  // Each of the two cameras sees a single layer, so a batch submitted on the wrong layer would be
  // missing from the view that expects it.
  main->cullingMask = engine::Layers::GetMask({"Default"});
  engine::Camera* over = MakeCamera("over");
  over->cullingMask = engine::Layers::GetMask({"PlayerOverDraw"});
  over->depth = 1;
  SpriteData world = MakeSprite("world"), ui = MakeSprite("ui");
  Place(world);
  SpriteMeshRenderer::insertSpriteDataUI(ui, {0, 0, 0, 2}, {0, 0}, 0, 1, 1, 0, kWhite);
  SpriteMeshRenderer::Render();
  DrawFrame();
  auto inMain = ViewDraws("Main Camera"), inOver = ViewDraws("over");
  ASSERT_EQ(inMain.size(), 1u);
  ASSERT_EQ(inOver.size(), 1u);
  EXPECT_EQ(inMain[0]->layer, engine::Layers::Default);
  EXPECT_EQ(inOver[0]->layer, engine::Layers::PlayerOverDraw);
}

TEST_F(SpriteBatches, CameraFormDrawsBothSetsOnDefault) {
  SpriteData world = MakeSprite("world"), ui = MakeSprite("ui");
  Place(world);
  SpriteMeshRenderer::insertSpriteDataUI(ui, {0, 0, 0, 2}, {0, 0}, 0, 1, 1, 0, kWhite);
  engine::Camera* other = MakeCamera("other");
  SpriteMeshRenderer::Render(other);
  // The queue is read without drawing a frame, so this checks what was submitted, not what a
  // camera let through.
  auto entries = renderer.instancedDraws().entries();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& e : entries) {
    EXPECT_EQ(e.layer, engine::Layers::Default);
    EXPECT_TRUE(e.anyCamera);  // the camera does not restrict the draw
  }
}

TEST_F(SpriteBatches, ShaderGetsThePlacementMatrixColourRecordsTextureAndShadowFlags) {
  SpriteData hero = MakeSprite("hero");
  const Colors colors{0.5f, 0.25f, 1, 0.75f, 0.1f, 0.2f, 0.3f, 0.4f};
  SpriteMeshRenderer::insertSpriteData(hero, {1, 2, 3, 1}, {0.25f, -0.5f}, 90, 2, 3, -0.5f, colors);
  SpriteMeshRenderer::Render();
  auto entries = renderer.instancedDraws().entries();
  ASSERT_EQ(entries.size(), 1u);
  const auto& e = entries[0];
  ASSERT_EQ(e.matrices.size(), 1u);
  const engine::Matrix4x4& m = e.matrices[0];
  // The matrix packs instance data and is no plain transform: its bottom row is all zero. Column 1
  // starts with the pair (0.25, -0.5). Column 2 holds the 2 and the 3 around the angle, where 90
  // comes out as 450 * PI / 360, about 3.927. Column 3 is the position, with z = 3 - 0.5 * 0.001 =
  // 2.9995.
  const engine::Vector4 columns[4] = {{-1, 0, 0, 0},
                                      {0.25f, -0.5f, 1, 0},
                                      {2, 450.0f * engine::Mathf::PI / 360.0f, 3, 0},
                                      {1, 2, 3 - 0.5f * 0.001f, 0}};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(m(r, c), columns[c][r]) << "row " << r << " column " << c;
  ASSERT_EQ(e.records.size(), 1u);
  EXPECT_EQ(e.records[0].a, engine::Vector4(0.5f, 0.25f, 1, 0.75f));
  EXPECT_EQ(e.records[0].b, engine::Vector4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(e.block.properties.GetTexture("_BaseMap"), texture);
  EXPECT_TRUE(e.castShadows);
  EXPECT_TRUE(e.receiveShadows);
  EXPECT_EQ(e.submesh, 0);
}

TEST_F(SpriteBatches, BatchWhoseMeshIsGoneWritesMeshNullAndDrawsNothing) {
  SpriteData hero = MakeSprite("hero");
  // The mesh is dropped before Place, and the log capture starts after it, so the expected error
  // must come from Render.
  hero.mesh.reset();
  Place(hero);
  engine::LogCapture log;
  SpriteMeshRenderer::Render();
  EXPECT_TRUE(LoggedAsError(log, "Mesh Null"));
  EXPECT_EQ(renderer.instancedDraws().size(), 0u);
}

TEST_F(SpriteBatches, CallsBeforeInitOrWithoutARendererDoNothing) {
  SpriteMeshRenderer::Reset();
  SpriteData hero = MakeSprite("hero");
  Place(hero);
  SpriteMeshRenderer::Render();
  SpriteMeshRenderer::Clear();
  // Before init, Clear does not even set the flag that it sets in the gate test above.
  EXPECT_FALSE(SpriteMeshRenderer::isCleared());
  EXPECT_EQ(renderer.instancedDraws().size(), 0u);

  SpriteMeshRenderer::init();
  // Takes the renderer service away while the fixture's own renderer object lives on, so its queue
  // can still be checked for stray draws.
  eng.services.set<engine::Renderer>(nullptr);
  Place(hero);
  engine::LogCapture log;
  SpriteMeshRenderer::Render();
  SpriteMeshRenderer::Render();
  EXPECT_EQ(log.count("no renderer"), 1);  // said once, not every frame
  EXPECT_EQ(renderer.instancedDraws().size(), 0u);
}

}  // namespace
