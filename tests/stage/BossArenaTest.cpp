// The boss arena's ring: where its walls stand on an open ground and between ground walls,
// the open-edge masks and merged runs of a full ring, and the inner bounds.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "stage/BossArena.h"

namespace {

using engine::Vector3;

std::set<std::pair<int32_t, int32_t>> wallCells(const BossArena& a) {
  std::set<std::pair<int32_t, int32_t>> cells;
  for (int32_t r = 0; r < a.height; ++r)
    for (int32_t c = 0; c < a.width; ++c)
      if (a.at(r, c)) cells.insert({r, c});
  return cells;
}

TEST(BossArena, ATenByTwentyRingOnAnOpenGroundHasFiftySixWallsEachOnce) {
  BossArena a = BossArena::build(10, 20, {1, 0, 2}, {});
  EXPECT_EQ(a.barricades.size(), 56u);  // 2 x 10 + 2 x 18
  EXPECT_EQ(wallCells(a).size(), 56u) << "a corner keeps its first wall";
  for (const auto& [r, c] : wallCells(a)) {
    SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
    EXPECT_TRUE(r == 0 || r == 19 || c == 0 || c == 9);
    const barricade* b = a.at(r, c);
    EXPECT_NEAR(b->position.x, 1 - 6.05f + c * 1.21f, 1e-4);
    EXPECT_EQ(b->position.y, 0.01f);
    EXPECT_NEAR(b->position.z, 2 - 11.74f + r * 1.174f, 1e-4);
    EXPECT_EQ(b->_id, 0);
  }
  // Laid row 0, the last row, column 0, the last column.
  EXPECT_EQ(a.barricades[0].get(), a.at(0, 0));
  EXPECT_EQ(a.barricades[10].get(), a.at(19, 0));
  EXPECT_EQ(a.barricades[20].get(), a.at(1, 0));
  EXPECT_EQ(a.barricades[38].get(), a.at(1, 9));
  EXPECT_EQ(a.cx, 1.0f);
  EXPECT_EQ(a.cz, 2.0f);
}

// Worked by hand for a full 10 x 20 ring: the eight straight runs of open edges (outer and
// inner side of each wall) are each kept by their first cell; every other cell has mask 0.
TEST(BossArena, AFullRingKeepsEachRunOfOpenEdgesOnItsFirstCell) {
  struct Kept {
    int32_t r, c, mask, width, height;
  } kept[] = {
      {0, 0, 1 | 4, 9, 19},  // the outer top edge to the right, the outer left edge down
      {0, 1, 8, 7, 0},       // row 0's inner edge, cells 1 to 8
      {0, 9, 2, 0, 19},      // the outer right edge down
      {1, 0, 2, 0, 17},      // column 0's inner edge, rows 1 to 18
      {1, 9, 1, 0, 17},      // the last column's inner edge
      {19, 0, 8, 9, 0},      // the outer bottom edge
      {19, 1, 4, 7, 0},      // the last row's inner edge
  };
  BossArena a = BossArena::build(10, 20, {}, {});
  std::set<std::pair<int32_t, int32_t>> listed;
  for (const Kept& k : kept) {
    SCOPED_TRACE(testing::Message() << "row " << k.r << " column " << k.c);
    const barricade* b = a.at(k.r, k.c);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mask, k.mask);
    EXPECT_EQ(b->width, k.width);
    EXPECT_EQ(b->height, k.height);
    listed.insert({k.r, k.c});
  }
  for (const auto& cell : wallCells(a)) {
    if (listed.count(cell)) continue;
    SCOPED_TRACE(testing::Message() << "row " << cell.first << " column " << cell.second);
    EXPECT_EQ(a.at(cell.first, cell.second)->mask, 0);
  }
}

// A ground wall stands in for a side of the ring; the arena moves between the walls only
// when it fits between them (left and right) or always (top and bottom).
TEST(BossArena, GroundWallsPlaceTheArenaAndTakeTheCellsBeyondThem) {
  struct Case {
    const char* what;
    WorldLimits limits;
    Vector3 view;
    float cx, cz;
    size_t walls;
  } cases[] = {
      {"open", {}, {1, 0, 0}, 1, 0, 56},
      {"walls 10 apart: the view centre stays, both side columns fall beyond",
       {.leftlimit = -5, .rightlimit = 5, .isLeftlimit = true, .isRightlimit = true},
       {1, 0, 0},
       1,
       0,
       16},
      {"walls 20 apart: their midpoint",
       {.leftlimit = -8, .rightlimit = 12, .isLeftlimit = true, .isRightlimit = true},
       {7, 0, 0},
       2,
       0,
       56},
      {"only a left wall", {.leftlimit = -5, .isLeftlimit = true}, {1, 0, 0}, 1, 0, 56 - 20},
      {"top and bottom 8 apart: their midpoint, whatever the height",
       {.toplimit = 5, .bottomlimit = -3, .isToplimit = true, .isBottomlimit = true},
       {0, 0, 40},
       0,
       1,
       14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BossArena a = BossArena::build(10, 20, c.view, c.limits);
    EXPECT_FLOAT_EQ(a.cx, c.cx);
    EXPECT_FLOAT_EQ(a.cz, c.cz);
    EXPECT_EQ(a.barricades.size(), c.walls);
    for (const auto& wall : a.barricades)
      EXPECT_TRUE(BossArena::visible(c.limits, wall->position.x, wall->position.z));
  }
}

TEST(BossArena, InnerBoundsFollowTheCellSizes) {
  struct Case {
    int32_t size_w, size_h;
    Vector3 centre;
    float left, right, top, bottom;
  } cases[] = {
      // W 12.1, H 23.48: x0 -6.05, z0 -11.74
      {10, 20, {0, 0, 0}, -5.445f, 4.235f, -12.327f, 9.979f},
      // W 16.94, H 16.436 round (2, 3): x0 -6.47, z0 -5.218
      {14, 14, {2, 0, 3}, -5.865f, 8.655f, -5.805f, 9.457f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size_w << " x " << c.size_h);
    BossArena a = BossArena::build(c.size_w, c.size_h, c.centre, {});
    EXPECT_NEAR(a.left, c.left, 1e-4);
    EXPECT_NEAR(a.right, c.right, 1e-4);
    EXPECT_NEAR(a.top, c.top, 1e-4) << "the near bound lies half a cell outside the first row";
    EXPECT_NEAR(a.bottom, c.bottom, 1e-4);
  }
}

TEST(BossArena, APointIsVisibleUnlessBeyondAnEnabledLimit) {
  const WorldLimits l{.leftlimit = -4,
                      .rightlimit = 4,
                      .toplimit = 6,
                      .bottomlimit = -2,
                      .isLeftlimit = true,
                      .isRightlimit = true,
                      .isToplimit = true,
                      .isBottomlimit = false};
  struct Case {
    float x, z;
    bool visible;
  } cases[] = {{0, 0, true},      {-4, 6, true},     {-4.01f, 0, false},
               {4.01f, 0, false}, {0, 6.01f, false}, {0, -50, true}};  // the bottom limit is switched off
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    EXPECT_EQ(BossArena::visible(l, c.x, c.z), c.visible);
  }
}

}  // namespace
