// The fog texture: brushes raise texels around every animated object, the value falls by the
// frame time, and the texture shows it clamped in its alpha.

#include "render/effects/fog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// The texture covers 64 by 64 world units with 128 by 128 texels, so one texel is half a unit and
// world (32, 32) falls on texel (64, 64). Several tests run frames of zero length, which paint
// without lowering anything, so the raw brush values can be read back.
class FogTexture : public ::testing::Test {
 protected:
  FogTexture() : eng({.resourcesRoot = "resources"}) {
    GameObject* ground = eng.scene.CreateObject("ground");
    f = ground->AddComponent<fog>();
    // The material and size are set before any frame runs, because the first frame makes the
    // texture and hands it to this material.
    f->fogmat = std::make_shared<Material>();
    f->size = {0, 0, 64, 64};
  }
  GameObject* Animated(Vector3 at) {
    GameObject* go = eng.scene.CreateObject("walker");
    go->transform()->localPosition = at;
    go->AddComponent<Animator>();
    return go;
  }
  // Rows are stored one after another, so texel (64, 2) is at 2 x 128 + 64 = 320. This is the
  // unclamped value and can reach 2, while Alpha reads what the texture shows, at most 1.
  float Value(int column, int row) const { return f->temp[static_cast<size_t>(row) * fog::kTexels + column]; }
  float Alpha(int column, int row) const { return f->tex->GetPixel(column, row).a; }

  Engine eng;
  fog* f;
};

TEST_F(FogTexture, StartMakesAClearTextureAndHandsItToTheMaterial) {
  eng.runFrame(0.0f);
  ASSERT_NE(f->tex, nullptr);
  EXPECT_EQ(f->tex->width(), 128);
  EXPECT_EQ(f->tex->height(), 128);
  EXPECT_EQ(f->fogmat->properties.GetTexture("_MainTex"), f->tex);
  EXPECT_EQ(Alpha(64, 64), 0.0f);
}

// The brush is a cone 32 texels in radius: 2 at the centre, 1 at distance 16 and 0 at the rim. The
// cases read both axes and the diagonal, which tells a round brush from a square one.
TEST_F(FogTexture, TheBrushRaisesTexelsByTheirDistanceFromTheObject) {
  Animated({32, 0, 32});  // texel (64, 64)
  eng.runFrame(0.0f);
  struct Case {
    int column, row;
    float value;  // 2 - d / 16, never below what was there (0)
  };
  const Case cases[] = {
      {64, 64, 2},
      {64 + 16, 64, 1},
      {64, 64 - 16, 1},
      {64 + 8, 64, 1.5f},
      {64 + 24, 64, 0.5f},
      {64 - 31, 64, 1.0f / 16},
      {64 + 31, 64, 1.0f / 16},
      {64 - 32, 64, 0},
      {64, 64 + 32, 0},
      {64 + 20, 64 + 20, 2 - std::sqrt(800.0f) / 16},
      {64 + 23, 64 + 23, 0},  // sqrt(2) x 23 > 32: left untouched, not lowered below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_NEAR(Value(c.column, c.row), std::max(c.value, 0.0f), 1e-5f);
    // Alpha is the value clamped to 0..1, so 1.5 at distance 8 reads as 1. The tolerance is one
    // step of an 8-bit channel.
    EXPECT_NEAR(Alpha(c.column, c.row), std::min(std::max(c.value, 0.0f), 1.0f), 1.0f / 255);
  }
  // Every texel within 16 reads full alpha.
  for (int dy = -16; dy <= 16; ++dy)
    for (int dx = -16; dx <= 16; ++dx)
      if (dx * dx + dy * dy <= 256) {
        EXPECT_EQ(Alpha(64 + dx, 64 + dy), 1.0f) << dx << "," << dy;
      }
}

TEST_F(FogTexture, ValuesFallByTheFrameTimeOnceTheObjectHasGone) {
  GameObject* walker = Animated({32, 0, 32});
  eng.runFrame(0.25f);
  // Destroyed before the next frame, the walker paints no more. One further painting would lift
  // the value back to 2 and leave 1.0 after the four frames instead of 0.75.
  eng.scene.Destroy(walker);
  // The frame that shows 2 lowers it to 1.75; then a quarter a frame.
  for (int frame = 1; frame <= 4; ++frame) eng.runFrame(0.25f);
  EXPECT_NEAR(Value(64, 64), 0.75f, 1e-5f);
  EXPECT_EQ(Alpha(64, 64), 1.0f);  // it showed 1.0 this frame, before falling
  // These frames leave 0.5, 0.25, 0 and 0. The fourth is needed for the alpha: the third still
  // shows 0.25 before lowering it to 0.
  for (int frame = 0; frame < 4; ++frame) eng.runFrame(0.25f);
  EXPECT_EQ(Value(64, 64), 0.0f);  // never below 0
  EXPECT_EQ(Alpha(64, 64), 0.0f);
}

// The centre may lie outside the texture and still count. At x = -4 it is column -8, so column 0
// is 8 texels away and gets 2 - 0.5 = 1.5. At x = -40 it is column -80, beyond the radius of 32.
TEST_F(FogTexture, ObjectsOffTheTexturePaintOnlyWhatOfTheirBrushIsOnIt) {
  struct Case {
    const char* name;
    Vector3 at;
    int column, row;  // a texel on the texture to read
    float value;
  };
  const Case cases[] = {
      {"left of the texture", {-4, 0, 32}, 0, 64, 2 - 8.0f / 16},     // column -8
      {"below the first row", {32, 0, -2}, 64, 0, 2 - 4.0f / 16},     // row -4
      {"past the last column", {66, 0, 32}, 127, 64, 2 - 5.0f / 16},  // column 132
      {"too far to reach", {-40, 0, 32}, 0, 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero-length frames never lower a value, so the paint of the previous case has to be wiped by
    // hand.
    f->temp.fill(0);
    GameObject* walker = Animated(c.at);
    eng.runFrame(0.0f);
    EXPECT_NEAR(Value(c.column, c.row), c.value, 1e-5f);
    eng.scene.Destroy(walker);
    eng.runFrame(0.0f);
  }
}

// A place is worked out by dividing by the size and converting to int. Zero width breaks the
// division, and a huge or infinite coordinate has no int to convert to, so texelOf must return
// false rather than give a column.
TEST_F(FogTexture, APlaceThatCannotBeWorkedOutPaintsNothing) {
  struct Case {
    const char* name;
    Vector4 size;
    Vector3 at;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"no width", {0, 0, 0, 64}, {32, 0, 32}},
      {"far beyond any int", {0, 0, 64, 64}, {3e30f, 0, 32}},
      {"not finite", {0, 0, 64, 64}, {inf, 0, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->size = c.size;
    int column = 0, row = 0;
    EXPECT_FALSE(f->texelOf(c.at.x, c.at.z, column, row));
  }
  // The same zero width now goes through a whole frame, to show that the painting heeds the false
  // result.
  f->size = {0, 0, 0, 64};
  Animated({32, 0, 32});
  eng.runFrame(0.0f);
  float sum = 0;
  for (float v : f->temp) sum += v;
  // Values do not go below 0, so nothing can cancel out and a sum of 0 means that every texel is
  // 0.
  EXPECT_EQ(sum, 0.0f);
}

// The three places are more than 32 texels apart, so the child's brush cannot reach the two texels
// that must stay 0.
TEST_F(FogTexture, InactiveAnimatorsAndObjectsWithoutOneLeaveNoMark) {
  GameObject* hidden = Animated({32, 0, 32});
  hidden->SetActive(false);
  GameObject* plain = eng.scene.CreateObject("rock");
  plain->transform()->localPosition = {16, 0, 16};
  GameObject* parent = eng.scene.CreateObject("group");
  parent->transform()->localPosition = {40, 0, 8};
  // The child's own local position is left at the origin. Reading that instead of the world
  // position would paint around texel (0, 0), not (80, 16).
  GameObject* child = eng.scene.CreateObject("walker", parent);
  child->AddComponent<Animator>();
  eng.runFrame(0.0f);
  EXPECT_EQ(Value(64, 64), 0.0f);
  EXPECT_EQ(Value(32, 32), 0.0f);
  EXPECT_EQ(Value(80, 16), 2.0f);  // a child is found at its world place
}

}  // namespace
