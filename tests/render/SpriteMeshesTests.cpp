// The standing and floor sprite meshes: vertices, both uv channels and triangles.

#include <gtest/gtest.h>

#include "render/SpriteMeshes.h"

namespace {

using engine::Vector3;
using engine::Vector4;

// World height of one sheet pixel on a standing mesh: a 20 pixel sprite is 20k tall. Widths use
// 0.02 per pixel instead, so 10 pixels span 0.2.
constexpr float k = yunit * 2.0f;
constexpr float kTol = 1e-6f;

// The rect and pivot are in pixels, the pivot counted from the rect's own lower-left corner. The
// outline comes last because FullRectOutline is handed the sprite itself, so the fields above must
// be set first.
Sprite MakeSprite(engine::Rect rect, engine::Vector2 pivot, int sheetW, int sheetH) {
  Sprite s;
  s.name = "card";
  s.rect = rect;
  s.pivot = pivot;
  s.textureWidth = sheetW;
  s.textureHeight = sheetH;
  s.outline = FullRectOutline(s);
  return s;
}

void ExpectNear(Vector3 a, Vector3 b, int vertex) {
  EXPECT_NEAR(a.x, b.x, kTol) << "vertex " << vertex;
  EXPECT_NEAR(a.y, b.y, kTol) << "vertex " << vertex;
  EXPECT_NEAR(a.z, b.z, kTol) << "vertex " << vertex;
}

void ExpectNear(Vector4 a, Vector4 b, int vertex) {
  EXPECT_NEAR(a.x, b.x, kTol) << "vertex " << vertex;
  EXPECT_NEAR(a.y, b.y, kTol) << "vertex " << vertex;
  EXPECT_NEAR(a.z, b.z, kTol) << "vertex " << vertex;
  EXPECT_NEAR(a.w, b.w, kTol) << "vertex " << vertex;
}

// The expected arrays run row by row from the top, left before right: 0 and 1 are the top edge, 2
// and 3 the middle, 4 and 5 the bottom.
struct StandCase {
  const char* what;
  Sprite sprite;
  Vector3 vertices[6];
  Vector4 uv0[6];
  Vector4 uv1[6];
};

class StandingMesh : public ::testing::TestWithParam<StandCase> {};

TEST_P(StandingMesh, RowsColumnsAndBothUvChannels) {
  const StandCase& c = GetParam();
  auto mesh = SpriteToMesh(c.sprite);
  ASSERT_EQ(mesh->vertexCount(), 6);
  for (int i = 0; i < 6; ++i) {
    ExpectNear(mesh->vertices()[i], c.vertices[i], i);
    ExpectNear(mesh->uv(0)[i], c.uv0[i], i);
    ExpectNear(mesh->uv(1)[i], c.uv1[i], i);
  }
  // Two quads that share the middle edge 2-3: the first two triangles cover the upper half, the
  // last two the lower. The middle row needs vertices of its own to carry its uv1 values.
  EXPECT_EQ(mesh->triangles(0), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
  EXPECT_EQ(mesh->name, "card");
  ExpectNear(mesh->bounds().min(), c.vertices[4], 4);
  ExpectNear(mesh->bounds().max(), c.vertices[1], 1);
}

// The uv1 of the middle row: sprite height times yunit, v of the bottom edge, v of the top edge,
// and 0.5. The w part runs 0, 0.5, 1 from the top row to the bottom one. Here the rect covers y =
// 40 to 60 of a 64 pixel sheet.
const float mid10x20[4] = {20 * yunit, 40 / 64.0f, 60 / 64.0f, 0.5f};
const float midHero[4] = {48 * yunit, 0.0f, 48 / 64.0f, 0.5f};

// Positions are taken relative to the pivot, so the rect's place on the sheet shows up in the uvs
// and not in the vertices. In the third case the top edge is 8 pixels up and the pivot 12, which
// gives (8 - 12)k = -4k. Its left edge gives (0 - 2) * 0.02 = -0.04, and v runs from 8 / 32 to 16
// / 32.
INSTANTIATE_TEST_SUITE_P(
    Sprites, StandingMesh,
    ::testing::Values(
        // Pivot at the lower-left corner: rows at 20k, 10k and 0, columns at 0 and 0.2.
        StandCase{
            "pivot (0, 0), 10 x 20",
            MakeSprite({48, 40, 10, 20}, {0, 0}, 64, 64),
            {{0, 20 * k, 0}, {0.2f, 20 * k, 0}, {0, 10 * k, 0}, {0.2f, 10 * k, 0}, {0, 0, 0}, {0.2f, 0, 0}},
            {{48 / 64.0f, 60 / 64.0f, 0, 0},
             {58 / 64.0f, 60 / 64.0f, 0, 0},
             {48 / 64.0f, 50 / 64.0f, 0, 0},
             {58 / 64.0f, 50 / 64.0f, 0, 0},
             {48 / 64.0f, 40 / 64.0f, 0, 0},
             {58 / 64.0f, 40 / 64.0f, 0, 0}},
            {{0, 0, 0, 0},
             {0, 0, 0, 0},
             {mid10x20[0], mid10x20[1], mid10x20[2], mid10x20[3]},
             {mid10x20[0], mid10x20[1], mid10x20[2], mid10x20[3]},
             {0, 0, 0, 1},
             {0, 0, 0, 1}}},
        // Feet pivot of a 32 x 48 figure.
        StandCase{"pivot (16, 0), 32 x 48",
                  MakeSprite({0, 0, 32, 48}, {16, 0}, 64, 64),
                  {{-0.32f, 48 * k, 0},
                   {0.32f, 48 * k, 0},
                   {-0.32f, 24 * k, 0},
                   {0.32f, 24 * k, 0},
                   {-0.32f, 0, 0},
                   {0.32f, 0, 0}},
                  {{0, 48 / 64.0f, 0, 0},
                   {0.5f, 48 / 64.0f, 0, 0},
                   {0, 24 / 64.0f, 0, 0},
                   {0.5f, 24 / 64.0f, 0, 0},
                   {0, 0, 0, 0},
                   {0.5f, 0, 0, 0}},
                  {{0, 0, 0, 0},
                   {0, 0, 0, 0},
                   {midHero[0], midHero[1], midHero[2], midHero[3]},
                   {midHero[0], midHero[1], midHero[2], midHero[3]},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1}}},
        // A pivot above the top row puts every row below the origin.
        StandCase{"pivot (2, 12), 4 x 8 on a 16 x 32 sheet",
                  MakeSprite({4, 8, 4, 8}, {2, 12}, 16, 32),
                  {{-0.04f, -4 * k, 0},
                   {0.04f, -4 * k, 0},
                   {-0.04f, -8 * k, 0},
                   {0.04f, -8 * k, 0},
                   {-0.04f, -12 * k, 0},
                   {0.04f, -12 * k, 0}},
                  {{0.25f, 0.5f, 0, 0},
                   {0.5f, 0.5f, 0, 0},
                   {0.25f, 0.375f, 0, 0},
                   {0.5f, 0.375f, 0, 0},
                   {0.25f, 0.25f, 0, 0},
                   {0.5f, 0.25f, 0, 0}},
                  {{0, 0, 0, 0},
                   {0, 0, 0, 0},
                   {8 * yunit, 0.25f, 0.5f, 0.5f},
                   {8 * yunit, 0.25f, 0.5f, 0.5f},
                   {0, 0, 0, 1},
                   {0, 0, 0, 1}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StandingMesh, SheetOfUnknownSizeGivesZeroUvsInsteadOfDividingByZero) {
  auto mesh = SpriteToMesh(MakeSprite({0, 0, 8, 8}, {4, 0}, 0, 0));
  for (const Vector4& uv : mesh->uv(0)) ExpectNear(uv, {0, 0, 0, 0}, 0);
  // This part of uv1 comes from the sprite's height in pixels and not from the sheet, so it keeps
  // its value. Vertex 2 starts the middle row.
  EXPECT_NEAR(mesh->uv(1)[2].x, 8 * yunit, kTol);
}

TEST(FloorMesh, LaysTheOutlineOnTheGroundWithItsTrianglesAndUvs) {
  // The floor mesh uses 0.01 per pixel both ways and turns the sprite's height into z. So x runs
  // from (0 - 8) / 100 = -0.08 to (32 - 8) / 100 = 0.24, and z from (0 - 4) / 100 = -0.04 to (16 -
  // 4) / 100 = 0.12.
  Sprite s = MakeSprite({16, 8, 32, 16}, {8, 4}, 64, 32);  // 100 pixels per unit
  auto mesh = SpriteToMeshFloor(s);
  ASSERT_EQ(mesh->vertexCount(), 4);
  // Top-left, top-right, bottom-left, bottom-right of the rect, around the pivot, flat on y = 0.
  const Vector3 expected[4] = {
      {-0.08f, 0, 0.12f}, {0.24f, 0, 0.12f}, {-0.08f, 0, -0.04f}, {0.24f, 0, -0.04f}};
  const Vector4 uvs[4] = {
      {0.25f, 0.75f, 0, 0}, {0.75f, 0.75f, 0, 0}, {0.25f, 0.25f, 0, 0}, {0.75f, 0.25f, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    ExpectNear(mesh->vertices()[i], expected[i], i);
    ExpectNear(mesh->uv(0)[i], uvs[i], i);
  }
  EXPECT_EQ(mesh->triangles(0), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_TRUE(mesh->name.empty());
  // Wound so the face looks up at a camera above the ground.
  EXPECT_GT(mesh->normals()[0].y, 0.99f);
}

}  // namespace
