// The terrain generator: the partition, the ellipse, the stroke lines and branches, the cave
// automaton, and a whole generated world.

#include "engine/core/Random.h"
#include "terrain/BSPNode.h"
#include "terrain/FractalNode.h"
#include "terrain/MapHandler.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace terrain_test;

// Records each cell before answering, so a refused cell is still the last one in the list.
// Returning false ends the walk.
std::vector<Point> lineCells(int x1, int y1, int x2, int y2) {
  std::vector<Point> out;
  StrokeLineCells(x1, y1, x2, y2, [&](int x, int y) {
    out.emplace_back(x, y);
    return x >= 0 && y >= 0;
  });
  return out;
}

TEST(StrokeLine, RunsFourConnectedTowardsTheLargerEndWithoutItsLastColumn) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<Point> cells;
  };
  // A line longer than one cell reports its first cell twice, and its ends are swapped if needed
  // so that it runs towards the larger coordinate. That is why 3 to 0 gives the same cells as 0 to
  // 3. The refused line therefore begins at -2, not at 1, and ends there at once.
  const std::vector<Case> cases = {
      {"along x", 0, 0, 3, 0, {{0, 0}, {0, 0}, {1, 0}, {2, 0}}},
      {"the same backwards", 3, 0, 0, 0, {{0, 0}, {0, 0}, {1, 0}, {2, 0}}},
      {"a diagonal steps sideways first", 0, 0, 2, 2, {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 2}}},
      {"mostly along y, going down in x", 2, 0, 1, 3, {{2, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}}},
      {"a single cell", 4, 4, 4, 4, {{4, 4}}},
      {"stops at the first refused cell", 1, 0, -2, 0, {{-2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lineCells(c.x1, c.y1, c.x2, c.y2), c.cells);
  }
}

TEST_F(TerrainFixture, APartitionSplitsOnlyWhereBothChildrenPassTwenty) {
  struct Case {
    int width, draw;
    bool splits;
  };
  // Both parts must be wider than 20: 42 cut at 21 leaves 21 and 21, while a cut at 20 leaves 20
  // and 22 and is refused. 100 cut at 60 leaves 60 and 40.
  for (const Case& c : std::vector<Case>{{42, 21, true}, {42, 20, false}, {32, 20, false}, {100, 60, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, cut at " << c.draw);
    ScriptedRandom r;
    // The values are handed out in call order, so this list depends on cut drawing the direction
    // before the position.
    r.ints = {0, c.draw};  // splitX, then the cut
    BSPNode node(r);
    node.setCube(0, 0, c.width, 50);
    node.cut();
    ASSERT_EQ(node.getLeftNode() != nullptr, c.splits);
    if (!c.splits) continue;
    EXPECT_EQ(node.getLeftNode()->width, c.draw);
    EXPECT_EQ(node.getRightNode()->x, c.draw);
    EXPECT_EQ(node.getRightNode()->width, c.width - c.draw);
    EXPECT_EQ(node.getRightNode()->getParentNode(), &node);
  }
}

TEST_F(TerrainFixture, TheDefaultWorldNeverSplitsAndItsEllipsesHaveRadiusFour) {
  World* w = world();
  engine::Random r(5);
  w->randomOverride = &r;
  BSPNode root(r);
  root.setCube(0, 0, 32, 32);
  // Two parts above 20 need at least 42 cells, so no draw can split 32. The repeats only vary the
  // draws.
  for (int i = 0; i < 200; ++i) w->split(root);
  EXPECT_EQ(root.getLeftNode(), nullptr);

  MapHandler grid(32, 32);
  w->midPointEllipse(grid, 16, 16, 4, 4, 1);
  int filled = 0;
  for (int x = 0; x < 32; ++x)
    for (int z = 0; z < 32; ++z)
      if (grid.at(x, z)) {
        ++filled;
        EXPECT_GE(x, 12);
        EXPECT_LT(x, 20) << "the spans stop before xc + x";
        // The spans are half open in x but closed in z: x runs from 12 to 19, z from 12 to 20.
        EXPECT_LE(std::abs(z - 16), 4);
      }
  EXPECT_GT(filled, 30);
  EXPECT_EQ(grid.at(16, 16), 1);

  MapHandler none(32, 32);
  w->midPointEllipse(none, 16, 16, 0, 5, 1);
  EXPECT_EQ(std::count(none.Map.begin(), none.Map.end(), 1), 0) << "radius 0 in x fills nothing";
  // The grid is still empty after the zero radius, so the 1 found at (0, 0) can only come from
  // this ellipse.
  w->midPointEllipse(none, 1, 1, 6, 6, 1);  // reaches off the world: those cells are skipped
  EXPECT_EQ(none.at(0, 0), 1);
}

TEST_F(TerrainFixture, AShortStrokeIsTwoSegmentsOfItsFullLength) {
  ScriptedRandom r;
  r.middleFloats = true;  // no turn
  MapHandler grid(32, 32);
  FractalNode stroke(grid, 32, 32, 2, 2, {1, 0}, 8, r);
  // Each segment of 8 gives 9 points because the line reports its first cell twice: x = 2, 2 to 9,
  // then 10, 10 to 17. So point 9 is at x = 10, and 18 is never reached.
  ASSERT_EQ(stroke.points.size(), 18u);
  EXPECT_EQ(stroke.points.front(), Point(2, 2));
  EXPECT_EQ(stroke.points.back(), Point(17, 2));
  EXPECT_EQ(grid.at(10, 2), 2);
  EXPECT_EQ(grid.at(18, 2), 0);
  EXPECT_EQ(stroke.toposx[0], stroke.points[9].x) << "the left branch from the second half";
  EXPECT_EQ(stroke.toposx[1], stroke.points.back().x) << "a right start at index 2 or below moves to the last point";

  stroke.Split();
  ASSERT_TRUE(stroke.leftNode && stroke.rightNode);
  // The cast cuts the fraction off: 5.2 becomes 5 and 9.6 becomes 9.
  EXPECT_EQ(stroke.leftNode->length, static_cast<int>(0.65f * 8));
  EXPECT_EQ(stroke.rightNode->length, static_cast<int>(1.2f * 8));
  EXPECT_GT(stroke.leftNode->dir.y, 0) << "the left branch turns one way";
  EXPECT_LT(stroke.rightNode->dir.y, 0) << "the right branch the other";
}

TEST_F(TerrainFixture, AStrokeThatFillsNothingStartsItsBranchesOneStepAway) {
  ScriptedRandom r;
  r.middleFloats = true;
  MapHandler grid(16, 16);
  FractalNode stroke(grid, 16, 16, -20, -20, {1, 0}, 8, r);
  EXPECT_TRUE(stroke.points.empty());
  // With no points to branch from, both starts are the stroke's start moved by its length along
  // its direction: -20 + 8 = -12 in x, with y unchanged.
  EXPECT_EQ(stroke.toposx[0], -12);
  EXPECT_EQ(stroke.toposx[1], -12);
  EXPECT_EQ(stroke.toposy[0], -20);
  EXPECT_EQ(std::count(grid.Map.begin(), grid.Map.end(), 2), 0);
}

TEST(CaveAutomaton, FloorWithFiveWallsBecomesTwoWhichIsNoWall) {
  // 3 x 3 around (1, 1): five walls (1) and the floor cell in the middle.
  MapHandler grid(3, 3, {1, 1, 0, 1, 0, 0, 1, 1, 0}, 40);
  EXPECT_EQ(grid.GetAdjacentWalls(1, 1, 1, 1), 5);
  // The result is only returned here; the test stores it itself on the next line.
  EXPECT_EQ(grid.PlaceWallLogic(1, 1), 2);
  grid.at(1, 1) = 2;
  EXPECT_FALSE(grid.IsWall(1, 1));
  EXPECT_TRUE(grid.IsWall(-1, 0)) << "outside is wall";
  // Each text line takes every third list entry: 0, 3 and 6 are all 1 and print ###, while 1, 4
  // and 7 hold 1, 2, 1 and print #+#.
  EXPECT_EQ(grid.MapToString(), "###\n#+#\n...\n");
  MapHandler wrongSize(4, 4, {1, 1}, 10);
  EXPECT_EQ(wrongSize.Map.size(), 16u) << "a short grid is padded rather than read past its end";
}

TEST_F(TerrainFixture, AGeneratedWorldDependsOnlyOnItsSeedAndSandLiesOnFullCells) {
  auto generate = [&](uint64_t seed) {
    World* w = world();
    // This generator is local to the lambda, so the world must be pointed back at the fixture's
    // one before returning or it would keep a dangling pointer.
    engine::Random r(seed);
    w->randomOverride = &r;
    w->generateterrain();
    w->randomOverride = &random;
    return w;
  };
  World* a = generate(11);
  World* b = generate(11);
  World* c = generate(12);
  EXPECT_EQ(a->transData, b->transData);
  EXPECT_EQ(a->sandtransData, b->sandtransData);
  EXPECT_NE(a->transData, c->transData);
  int land = 0;
  // The last column and row are left out: their far corners wrap to column and row 0, whose
  // setter rewrites only the cells round it inside the world.
  for (int z = 0; z < 31; ++z)
    for (int x = 0; x < 31; ++x) {
      land += a->gettransblock(x, 0, z);
      if (a->getsandtansblock(x, 0, z)) EXPECT_EQ(a->gettile(x, 0, z), 15) << x << "," << z;
      // The mask leaves only the tile key of the word. Where there is sand its tile is the one
      // stored, otherwise the ground tile.
      EXPECT_EQ(a->Block(x, 0, z) & World::kKeyMask, static_cast<uint32_t>(a->getsandtansblock(x, 0, z)
                                                                               ? a->getsandtile(x, 0, z)
                                                                               : a->gettile(x, 0, z)))
          << x << "," << z;
    }
  // Of the 961 cells visited, more than 320 but not all must be land, so neither a nearly empty
  // nor a solid map passes.
  EXPECT_GT(land, 31 * 31 / 3);
  EXPECT_LT(land, 31 * 31);

  World* bare = world();
  // With no cells to write to, generation has to leave the array empty rather than index into it.
  bare->data.clear();
  bare->generateterrain();  // logged, nothing to write into
  EXPECT_TRUE(bare->data.empty());
}

}  // namespace
