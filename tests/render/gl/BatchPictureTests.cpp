// Sprite and mesh batches drawn headless on llvmpipe, compared with references.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "render/RenderFactory.h"
#include "render/SpriteMeshRenderer.h"
#include "render/SpritesPool.h"
#include "tests/render/gl/BatchPictureFixture.h"
#include "tests/support/ScreenCheck.h"

namespace {

using namespace engine;
using namespace batch_pictures;

TEST_F(BatchPictures, PlainAndMirroredSpritesWithAnOverlayCastShadowsOnTheGround) {
  MakeCamera({0, 1.5f, -3.9f}, {20, 0, 0});
  AddGround(8);
  AddSun({40, -35, 0});
  SpritesPool::LoadTexture("test_sprites");
  const SpriteData& hero = Used("test_hero");
  const SpriteData& box = Used("test_box");
  const std::array<float, 8> plain{1, 1, 1, 1, 0, 0, 0, 0};
  const std::array<float, 8> flash{1, 1, 1, 1, 0.6f, 0.1f, 0.1f, 1};  // a hit flash: red added
  Frame([&] {
    SpriteMeshRenderer::insertSpriteData(hero, {-0.55f, 0, 0, 2}, {0, 0}, 0, 1, 1, 0, plain);
    SpriteMeshRenderer::insertSpriteData(hero, {0.55f, 0, 0, 1}, {0, 0}, 0, 1, 1, 0, flash);
    // Offset, turned 30 degrees anticlockwise about its pivot, scaled down, a layer in front.
    SpriteMeshRenderer::insertSpriteData(box, {0, 0, -0.6f, 2}, {0.1f, 0.05f}, 30, 0.7f, 0.7f, -0.5f, plain);
  });
  // The ground, the heroes' batch and the box's batch: each once into the shadow map and once
  // into the view.
  EXPECT_EQ(renderer.stats().drawCalls, 6);
  EXPECT_EQ(renderer.stats().instances, 2 + 4 + 2);
  EXPECT_TRUE(Matches("sprites_mirrored_overlay_shadow"));
}

// A barricade: a plank (first material) with a cap on top (second material).
MeshData Barricade(std::shared_ptr<Material> plank, std::shared_ptr<Material> cap) {
  auto cube = Primitives::Cube();
  auto mesh = std::make_shared<Mesh>("barricade");
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> uvs;
  const Vector3 scale[2] = {{0.55f, 0.4f, 0.25f}, {0.6f, 0.08f, 0.3f}};
  const Vector3 offset[2] = {{0, 0.2f, 0}, {0, 0.44f, 0}};
  for (int part = 0; part < 2; ++part) {
    for (size_t i = 0; i < cube->vertices().size(); ++i) {
      Vector3 v = cube->vertices()[i];
      vertices.push_back({v.x * scale[part].x + offset[part].x, v.y * scale[part].y + offset[part].y,
                          v.z * scale[part].z + offset[part].z});
      normals.push_back(cube->normals()[i]);
      uvs.push_back(cube->uv(0)[i]);
    }
  }
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetUVs(0, uvs);
  mesh->SetSubMeshCount(2);
  std::vector<uint16_t> body = cube->triangles(0), top = cube->triangles(0);
  for (uint16_t& index : top) index = static_cast<uint16_t>(index + cube->vertexCount());
  mesh->SetTriangles(body, 0);
  mesh->SetTriangles(top, 1);
  mesh->RecalculateBounds();
  return MeshData{.mesh = mesh, .materials = std::vector{std::move(plank), std::move(cap)}};
}

TEST_F(BatchPictures, RingOf56BarricadesDrawsOncePerMaterial) {
  MakeCamera({0, 11, -11.5f}, {45, 0, 0});
  AddGround(20);
  AddSun({50, 30, 0});
  MeshData barricade = Barricade(Lit(Color(0.6f, 0.4f, 0.2f)), Lit(Color(0.9f, 0.2f, 0.2f)));
  int placed = 0;
  Frame([&] {
    // The border cells of a 10 x 20 grid, as an arena's barricades stand.
    for (int z = 0; z < 20; ++z)
      for (int x = 0; x < 10; ++x) {
        if (x != 0 && x != 9 && z != 0 && z != 19) continue;
        RenderFactory::dynamicRenderer()->insertMesh(&barricade, {(x - 4.5f) * 0.61f, 0, (z - 9.5f) * 0.59f});
        ++placed;
      }
  });
  EXPECT_EQ(placed, 56);
  // Ground twice; the two barricade batches once into the shadow map and once into the view.
  EXPECT_EQ(renderer.stats().drawCalls, 6);
  EXPECT_EQ(renderer.stats().instances, 2 + 56 * 4);
  EXPECT_TRUE(Matches("barricade_ring"));
}

}  // namespace
