/*
 * Checks how a drawn outline becomes a mesh: GenerateOutlineMesh turns its points into a flat
 * floor or a roofed wall, and ApplyMesh puts the result on a scene object. MakeFloorQuads supplies
 * a textured quad whose collider goes back into GenerateOutlineMesh as the source of texture
 * coordinates. The save test follows that path to a file and back through the game's reader.
 */
#include "tools/outline/OutlineBuild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/LzmaAlone.h"
#include "core/gameSetting.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "stage/MeshModelFile.h"
#include "stage/modelobject.h"
#include "tools/outline/Snap.h"

using engine::Vector2;
using engine::Vector3;
using outline::EdgePoint;

namespace {

// Corners run (0, 0), (0, side), (side, side), (side, 0) in x and z. The expected indices and
// positions rely on this order.
std::vector<EdgePoint> square(float side = 1, float y = 0) {
  return {EdgePoint({0, y, 0}), EdgePoint({0, y, side}), EdgePoint({side, y, side}), EdgePoint({side, y, 0})};
}

void expectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

TEST(OutlineSnap, TiesGoToTheEvenStep) {
  // The x step is 1/400 = 0.0025. 2.5 steps go to 2 (0.005) while 3.5 go to 4 (0.01), so rounding
  // halves away from zero would fail here.
  struct Case {
    float x;
    float snapped;
  } cases[] = {{2.5f / 400, 0.005f}, {3.5f / 400, 0.01f}, {-2.5f / 400, -0.005f}, {1.2f / 400, 0.0025f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_FLOAT_EQ(outline::snap::Point({c.x, 0, 0}).x, c.snapped);
  }
  const float halfDepth = gameSetting::zunit / 2;
  EXPECT_FLOAT_EQ(outline::snap::Point({0, 0, halfDepth * 2.4f}).z, halfDepth * 2);
  EXPECT_FLOAT_EQ(outline::snap::Parent({0.0074f, 0, 0}).x, 0.005f);
  EXPECT_NEAR(outline::snap::Thumb({0, 0.0056f, 0}).y, 0.00556301f, 1e-7f);
  Vector3 tile = outline::snap::Tile({0.5f, 0, 0.25f});
  EXPECT_FLOAT_EQ(tile.x, 0.48f - 0.12f);
  EXPECT_FLOAT_EQ(tile.z, 0.24f - 0.06f);
}

TEST(OutlineBuild, ThumbChoosesWallsAndSettingsShapeTheMesh) {
  outline::NoTextureRays none;
  auto floor = outline::GenerateOutlineMesh(square(), std::nullopt, {}, {}, none);
  auto walls = outline::GenerateOutlineMesh(square(), 1.0f, {}, {}, none);
  ASSERT_TRUE(floor && walls);
  // A floor has one vertex per point. A wall has 4 for the roof and 4 for each of the 4 sides, 4 +
  // 16 = 20.
  EXPECT_EQ(floor->vertices.size(), 4u);
  EXPECT_EQ(walls->vertices.size(), 20u);  // a hand-made thumb makes any outline a wall

  outline::OutlineSettings flip;
  flip.isFlip = true;
  auto flipped = outline::GenerateOutlineMesh(square(), std::nullopt, flip, {}, none);
  ASSERT_TRUE(flipped);
  // Flipping swaps the first and third index of each triangle, which reverses its winding and so
  // the side it faces.
  for (size_t i = 0; i < 6; i += 3) {
    EXPECT_EQ(flipped->triangles[i], floor->triangles[i + 2]);
    EXPECT_EQ(flipped->triangles[i + 1], floor->triangles[i + 1]);
    EXPECT_EQ(flipped->triangles[i + 2], floor->triangles[i]);
  }

  // The stretch comes first, then the turn: (1, 0, 0) becomes (1.414213, 0, 0), then turned
  // 90 degrees about y it points along -z.
  outline::OutlineSettings turned;
  turned.isScaleToZ = true;
  turned.yangle = 90;
  auto t = outline::GenerateOutlineMesh(square(), std::nullopt, turned, {}, none);
  ASSERT_TRUE(t);
  // Corner (0, 0, 1) shows the order as well: it must land on (1, 0, 0) unstretched, whereas
  // turning first and then stretching x would give 1.414213.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Vector3 v = floor->vertices[i];
    expectNear(t->vertices[i], Vector3(v.z, v.y, -v.x * 1.414213f));
  }

  std::vector<EdgePoint> two = square();
  two.resize(2);
  EXPECT_FALSE(outline::GenerateOutlineMesh(two, std::nullopt, {}, {}, none));
  EXPECT_FALSE(outline::GenerateOutlineMesh(two, 1.0f, {}, {}, none));
}

TEST(OutlineBuild, ThumbGoesOverTheMeanOfThePoints) {
  // The x values 0, 0, 2, 2 average to 1, and the mean z then goes through the Parent snap. The
  // height is the caller's 0.3, not the points' own. Without points there is no mean, so the
  // result is empty.
  std::optional<Vector3> at = outline::ThumbPosition(square(2), 0.3f);
  ASSERT_TRUE(at);
  EXPECT_FLOAT_EQ(at->x, 1.0f);
  EXPECT_FLOAT_EQ(at->y, 0.3f);
  EXPECT_NEAR(at->z, outline::snap::Parent({0, 0, 1}).z, 1e-6f);
  EXPECT_FALSE(outline::ThumbPosition({}, 0.3f));
}

TEST(OutlineBuild, FloorQuadsReachHalfATextureBeyondTheSprite) {
  outline::FloorQuads q = outline::MakeFloorQuads(engine::Rect(100, 50, 200, 100), {400, 200});
  const float zu = gameSetting::zunit;
  // 200 by 100 pixels become 2 units in x, at 100 pixels to a unit, and 100 zunit in z. With a 400
  // by 200 texture, u = (100 + 200) / 400 and v = (50 + 100) / 200, both 0.75.
  expectNear(q.visible.vertices[1], {2.0f, 0, 100 * zu});
  EXPECT_EQ(q.visible.uv[1], Vector2(0.75f, 0.75f));
  // Half the texture is 200 by 100 pixels, so x runs from 0 - 2 to 2 + 2, and the coordinates go
  // 0.5 further: 0.25 to -0.25 and 0.75 to 1.25.
  expectNear(q.colliderMesh.vertices[0], {-2.0f, 0, 200 * zu});
  expectNear(q.colliderMesh.vertices[3], {4.0f, 0, -100 * zu});
  EXPECT_EQ(q.colliderMesh.uv[0], Vector2(-0.25f, 1.25f));
  EXPECT_EQ(q.visible.triangles, (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));
  // A ray on the sprite's own corner reads the sprite's corner of the texture.
  auto hit = q.collider.Raycast({0, 1, 0}, Vector3::down(), 1000);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->uv.x, 0.25f, 1e-5f);
  EXPECT_NEAR(hit->uv.y, 0.25f, 1e-5f);
}

// An outline built over a floor piece and saved as a mesh model reads back through the
// game's reader: pivot-relative vertices, the floor's texture coordinates, the floor quad
// itself left out.
TEST(OutlineBuild, SavedMeshModelReadsBack) {
  engine::Clock clock;
  engine::Scene scene(clock);
  engine::GameObject* root = scene.CreateObject("piece");
  engine::GameObject* floorMesh = scene.CreateObject("FloorMesh", root);
  engine::GameObject* meshObject = scene.CreateObject("MeshObject", root);

  outline::FloorQuads quads = outline::MakeFloorQuads(engine::Rect(0, 0, 400, 200), {400, 200});
  auto wood = std::make_shared<engine::Material>();
  wood->name = "materials/wood";
  ASSERT_TRUE(outline::ApplyMesh(quads.visible, floorMesh, wood));
  std::vector<EdgePoint> pts = square(1);
  Vector3 pivot(0.5f, 0, 0.5f);
  // The quad's collider answers the texture rays here, so the saved coordinates are not the zeros
  // that NoTextureRays would give.
  auto mesh = outline::GenerateOutlineMesh(pts, std::nullopt, {}, pivot, quads.collider);
  ASSERT_TRUE(mesh);
  ASSERT_TRUE(outline::ApplyMesh(*mesh, meshObject, wood));

  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "outline_roundtrip.bytes";
  ASSERT_TRUE(modelobject::saveMeshModel(file, root->transform(), {0, 0, 0}));
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  LzmaAloneReader reader;
  auto plain = reader.Read(packed, "outline_roundtrip");
  ASSERT_TRUE(plain);
  std::optional<MeshModelFile> model = ReadMeshModelFile(*plain, "outline_roundtrip");
  ASSERT_TRUE(model);
  // The folder part of materials/wood is not kept in the model's material name.
  ASSERT_EQ(model->materials, (std::vector<std::string>{"wood"}));
  ASSERT_EQ(model->positions.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    expectNear(model->positions[i], mesh->vertices[i]);
    EXPECT_NEAR(model->uvs[i].x, mesh->uv[i].x, 1e-6f);
    EXPECT_NEAR(model->uvs[i].y, mesh->uv[i].y, 1e-6f);
  }
  ASSERT_EQ(model->submeshes.size(), 1u);
  EXPECT_EQ(model->submeshes[0], std::vector<uint16_t>(mesh->triangles.begin(), mesh->triangles.end()));
  // The quad covers the whole texture from x 0 to 4: a point's texture x is its x / 4.
  EXPECT_NEAR(model->uvs[2].x, (mesh->vertices[2].x + pivot.x) / 4, 1e-5f);
}

TEST(OutlineBuild, MeshOverTheVertexLimitIsNotApplied) {
  engine::Clock clock;
  engine::Scene scene(clock);
  engine::GameObject* o = scene.CreateObject("big");
  outline::OutlineMesh big;
  // 70000 vertices are more than a 16-bit index can number (65536). The coordinates get the same
  // count so that a mismatch cannot cause the refusal.
  big.vertices.resize(70000);
  big.uv.resize(70000);
  EXPECT_FALSE(outline::ApplyMesh(big, o, nullptr));
  EXPECT_FALSE(outline::ApplyMesh({}, nullptr, nullptr));
}
