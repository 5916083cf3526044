/*
 * Checks the geometry that Image builds for filled and sliced drawing. Each test sets up an image,
 * reads its mesh and measures vertex positions, which are relative to the centre of the rect,
 * instead of comparing pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/render/Texture.h"

namespace engine::ui::test {
namespace {

struct FillCase {
  float asked;
  float kept;
};

class FillAmounts : public UiFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillAmounts, AreClampedAndShapeTheQuad) {
  Image* img = ImageNode("gauge", nullptr, {}, {200, 40});
  img->setType(ImageType::Filled);
  img->setFillMethod(FillMethod::Horizontal);
  img->setFillAmount(GetParam().asked);
  // The getter returns the clamped amount, not the one asked for.
  EXPECT_FLOAT_EQ(img->fillAmount(), GetParam().kept);
  const UiMesh& m = img->mesh();
  float maxX = -1000;
  for (const UiVertex& v : m.vertices) maxX = std::max(maxX, v.position.x);
  // An empty gauge has no triangles at all. Otherwise the right edge moves: 0.25 of 200 from the
  // left edge at -100 ends at -50.
  if (GetParam().kept == 0)
    EXPECT_TRUE(m.indices.empty());
  else
    EXPECT_FLOAT_EQ(maxX, -100 + 200 * GetParam().kept);
}

// NaN counts as empty and infinity as full, so neither reaches the vertex positions.
INSTANTIATE_TEST_SUITE_P(Fill, FillAmounts,
                         ::testing::Values(FillCase{-0.5f, 0}, FillCase{0.25f, 0.25f}, FillCase{1.7f, 1},
                                           FillCase{std::nanf(""), 0}, FillCase{INFINITY, 1}));

TEST_F(UiFixture, RadialFillCoversItsShareOfTheRect) {
  Image* img = ImageNode("cooldown", nullptr, {}, {100, 100});
  img->setType(ImageType::Filled);
  img->setFillMethod(FillMethod::Radial360);
  img->setFillOrigin(2);  // from the top, clockwise
  img->setFillAmount(0.25f);
  const UiMesh& m = img->mesh();
  float area = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
            c = m.vertices[m.indices[i + 2]].position;
    // Half the cross product is the triangle's area; abs makes it independent of winding. A
    // quarter of 100 x 100 is 2500.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    // Clockwise from the top: only the top-right quarter.
    for (Vector3 p : {a, b, c}) {
      EXPECT_GE(p.x, -1e-3f);
      EXPECT_GE(p.y, -1e-3f);
    }
  }
  EXPECT_NEAR(area, 2500, 1);
}

TEST_F(UiFixture, SlicedImageKeepsCornersAndShrinksBordersThatDoNotFit) {
  auto tex = std::make_shared<Texture2D>(64, 64);
  auto sprite = Sprite::FromTexture(tex, "frame");
  sprite->border = {16, 16, 16, 16};
  Image* img = ImageNode("frame", nullptr, {}, {300, 20});
  img->setSprite(sprite);
  img->setType(ImageType::Sliced);
  const UiMesh& m = img->mesh();
  // 32 units of border in a rect 20 high: both shrink to 10 and the middle row vanishes.
  EXPECT_EQ(m.indices.size(), 6u * 6u);
  for (const UiVertex& v : m.vertices) {
    EXPECT_LE(std::abs(v.position.y), 10);
    EXPECT_LE(std::abs(v.position.x), 150);
  }
  // Across the width, 32 units of border fit easily into 300, so only the vertical borders shrink.
  EXPECT_FLOAT_EQ(m.vertices[2].position.x, -150 + 16);  // the corner keeps its width
}

}  // namespace
}  // namespace engine::ui::test
