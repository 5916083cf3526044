// The tile world: corner, sand and hill keys, the setters' 3 x 3 rewrites, tile positions,
// the nearest-tile search and the file.

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "terrain/TileWorldFile.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace terrain_test;

// The sizes go into the header as given, with no check against the two arrays, so the refusal
// cases can build files with a zero or negative side and empty arrays.
std::vector<uint8_t> fileBytes(int X, int Y, int Z, const std::vector<uint8_t>& corners,
                               const std::vector<int32_t>& objects) {
  TileWorldFile f{.X = X, .Y = Y, .Z = Z, .corners = corners, .objects = objects};
  return WriteTileWorldFile(f);
}

// A cell's key packs its four corners as bits: a (8) is its own corner, b (4) the next column, c
// (2) the next row and d (1) both. The grid is 4 wide and 3 deep, so swapping the two sides would
// read other corners.
TEST_F(TerrainFixture, CornerKeysReadTheFourCornersAndWrapAtTheEdges) {
  World* w = world(4, 3);
  // Corners, row stride 4: row 0 = 1 0 0 1, row 1 = 1 1 0 0, row 2 = 0 0 1 1.
  const uint8_t rows[3][4] = {{1, 0, 0, 1}, {1, 1, 0, 0}, {0, 0, 1, 1}};
  for (int z = 0; z < 3; ++z)
    for (int x = 0; x < 4; ++x) setCorner(*w, x, z, rows[z][x]);
  struct Case {
    int x, z, key;
  };
  // The cell at column 3, row 0 takes b and d from column 0: row 0 gives a = 1 and b = 1, row 1
  // gives c = 0 and d = 1, so the key is 8 + 4 + 1 = 13.
  const Case cases[] = {
      {0, 0, 0b1011},  // a=1 b=0 c=1 d=1
      {3, 0, 0b1101},  // the far corners from column 0: a=1 b=1 c=0 d=1
      {1, 2, 0b0100},  // the far row from row 0: a=0 b=1 c=0 d=0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    EXPECT_EQ(w->gettile(c.x, 0, c.z), c.key);
  }
  EXPECT_EQ(w->gettransblock(-1, 0, 0), 1) << "column -1 is column 3";
  EXPECT_EQ(w->gettransblock(0, 0, -1), 0) << "row -1 is row 2";
  EXPECT_EQ(w->gettransblock(2, 0, -1), 1);
}

TEST_F(TerrainFixture, ALoadedFileGivesBareCornerKeysAndSavesBackByteForByte) {
  World* w = world();
  // The corner array holds (X + 2) x (Z + 2) entries, here 6 x 5, yet cells step through it with a
  // row stride of X. Entries 4 and 5 are therefore the corners below entries 0 and 1.
  std::vector<uint8_t> corners(size_t(6) * 5, 0);
  // 4 x 3 world: cell (0,0) with corners (1, 0, 1, 1).
  corners[0] = 1, corners[4] = 1, corners[5] = 1;
  // There are 4X x 4Z object slots, 16 x 12 here. A value in the last slot makes a dropped tail
  // show up in the byte comparison.
  std::vector<int32_t> objects(16 * 4 * 3, 0);
  objects[5] = 3;
  objects.back() = -7;
  std::vector<uint8_t> bytes = fileBytes(4, 1, 3, corners, objects);
  ASSERT_TRUE(w->LoadFromMemory(bytes));
  EXPECT_EQ(w->worldX, 4);
  EXPECT_EQ(w->worldZ, 3);
  EXPECT_EQ(w->Block(0, 0, 0), 11u) << "key 11, variant 0, height 0";
  EXPECT_EQ(w->BlockObject(5, 0, 0), 3);
  EXPECT_EQ(w->BlockObject(5, 1, 0), 0) << "objects have one layer";
  EXPECT_EQ(w->BlockObject(16, 0, 0), 0) << "outside the 4X x 4Z slots";

  fs::path saved = root_ / "saved.world";
  ASSERT_TRUE(w->Save(saved));
  std::ifstream in(saved, std::ios::binary);
  std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, bytes);
  // The temporary name next to the target must be gone once Save has succeeded.
  EXPECT_FALSE(fs::exists(root_ / "saved.world.tmp"));
}

TEST_F(TerrainFixture, AnEmptyWorldSavedAndLoadedKeepsItsSizesCornersAndSlots) {
  // The sides differ, so a width and depth swapped on either the way out or the way back would
  // fail, and the corner set next is the world's last one.
  World* w = world(20, 17);
  setCorner(*w, 19, 16, 1);
  w->objectData[100] = 9;
  fs::path saved = root_ / "empty.world";
  ASSERT_TRUE(w->Save(saved));
  // Starting from a 2 x 2 world means Load has to replace the old sizes and arrays, not just fill
  // them.
  World* again = world(2, 2);
  ASSERT_TRUE(again->Load(saved));
  EXPECT_EQ(again->worldX, 20);
  EXPECT_EQ(again->worldZ, 17);
  EXPECT_EQ(again->transData, w->transData);
  EXPECT_EQ(again->objectData, w->objectData);
}

TEST_F(TerrainFixture, ARefusedFileIsLoggedAndChangesNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  };
  // For a 2 x 2 world these are the exact amounts, (2 + 2) x (2 + 2) corners and 8 x 8 slots, so
  // the truncated copy differs from a good file only by its last byte.
  std::vector<uint8_t> whole = fileBytes(2, 1, 2, std::vector<uint8_t>(16, 1), std::vector<int32_t>(64, 0));
  std::vector<uint8_t> truncated(whole.begin(), whole.end() - 1);
  const Case cases[] = {
      {"shorter than the header", {1, 2, 0, 0}, "header"},
      {"a zero width", fileBytes(0, 1, 2, {}, {}), "outside"},
      {"a negative depth", fileBytes(2, 1, -3, {}, {}), "outside"},
      {"a side past the limit", fileBytes(5000, 1, 5000, {}, {}), "outside"},
      {"one byte short", truncated, "bytes of the"},
  };
  // One world serves the whole loop, so a refused load that changed it would also fail the cases
  // after it.
  World* w = world(8, 8);
  setCorner(*w, 1, 1, 1);
  const std::vector<uint8_t> corners = w->transData;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own capture, so a line logged for an earlier file cannot satisfy this
    // one.
    engine::LogCapture log;
    EXPECT_FALSE(w->LoadFromMemory(c.bytes));
    EXPECT_TRUE(log.contains(c.why));
    EXPECT_EQ(w->worldX, 8);
    EXPECT_EQ(w->transData, corners);
  }
  EXPECT_FALSE(w->LoadFromMemory({})) << "no bytes do nothing";
}

TEST_F(TerrainFixture, SettingACornerRewritesOnlyTheCellsRoundItInsideTheWorld) {
  World* w = world(8, 8);
  // 99 marks a cell that has not been rewritten.
  std::fill(w->data.begin(), w->data.end(), 99u);
  random.ints = {2};
  w->settransblock(0, 0, 0, 1);
  for (int z = 0; z < 8; ++z)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << z);
      // The rewrite covers columns and rows -1 to 1, and clipping it to the world leaves four
      // cells. Cell (7, 7) reads corner (0, 0) through the wrap, but it must keep its 99 because
      // rewrites do not wrap.
      bool near = x <= 1 && z <= 1;
      EXPECT_EQ(w->Block(x, 0, z) == 99u, !near);
    }
  EXPECT_EQ(w->Block(0, 0, 0), 8u | 2u << 24) << "key 8 (a = 1) with a drawn variant of its three names";
  EXPECT_EQ(w->Block(1, 0, 0), 0u);

  // The next draw would give variant 1, so a needless redraw would show up as 1 in the top byte
  // instead of 2.
  random.ints = {1};
  w->settransblock(0, 0, 0, 1);
  EXPECT_EQ(w->Block(0, 0, 0), 8u | 2u << 24) << "an unchanged key keeps its variant";
  // Wrapped to column 7, or clipped only after the 3 x 3 was laid out, either call would rewrite
  // cell (7, 0). Its 99 shows that neither did.
  w->settransblock(-1, 0, 0, 1);
  w->settransblock(8, 0, 0, 1);
  EXPECT_EQ(w->Block(7, 0, 0), 99u) << "corners outside the world are ignored";
}

TEST_F(TerrainFixture, SandAndHillKeysFollowTheirNeighbours) {
  World* w = world(8, 8);
  for (int z = 0; z < 8; ++z)
    for (int x = 0; x < 8; ++x) setCorner(*w, x, z, 1);
  // Full tiles (key 15) under the sand and hills give each setter the same plain ground to start
  // from.
  for (int z = 0; z < 8; ++z)
    for (int x = 0; x < 8; ++x) w->SetBlock(x, 0, z, 15);

  w->setsandtransblock(3, 0, 3, 1);
  EXPECT_EQ(w->Block(3, 0, 3) & World::kKeyMask, 16u) << "sand with no sand round it";
  // Setting a cell also rekeys its neighbours: (3, 3) gains 8 for sand on its left and becomes 24,
  // while (2, 3) gets 2 for sand on its right and becomes 18.
  w->setsandtransblock(2, 0, 3, 1);  // the left neighbour
  EXPECT_EQ(w->Block(3, 0, 3) & World::kKeyMask, 16u + 8u);
  EXPECT_EQ(w->Block(2, 0, 3) & World::kKeyMask, 16u + 2u);

  // A lone hill cell: pattern 0 is key 47, which the table swaps to the full tile: one level up.
  EXPECT_EQ(w->gethilltile(6, 0, 6), 47);
  // The pattern was read before the cell itself became a hill, so it depends on the neighbours
  // alone. The top two bits of a block hold its height, which is why the block is shifted by 30
  // below.
  w->sethilltransblock(6, 0, 6, 1);
  EXPECT_EQ(w->Block(6, 0, 6) & World::kKeyMask, 15u);
  EXPECT_EQ(w->Block(6, 0, 6) >> 30, 1u);
  w->sethilltransblock(6, 0, 5, 1);
  EXPECT_EQ(w->gethilltile(6, 0, 6), 32 + 1) << "the hill above it";
  w->sethilltransblock(6, 3, 6, 1);  // a level past the three is ignored
}

TEST_F(TerrainFixture, TilePositionsAndPointsAreInverses) {
  World* w = world();
  engine::Vector3 first = w->getTilePosition(Point(0, 0));
  EXPECT_NEAR(first.x, -3.72f, 1e-5f);
  EXPECT_NEAR(first.z, 5.26087f, 1e-4f);
  EXPECT_NEAR(w->getTilePosition(Point(1, 1)).z - first.z, -0.33941f, 1e-4f);
  // Going there and back over the whole default grid catches rounding that lands on a neighbouring
  // tile. ASSERT stops at the first mismatch instead of printing up to 1024 of them.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(w->getTilePoint(w->getTilePosition(Point(x, y))), Point(x, y)) << x << "," << y;
}

TEST_F(TerrainFixture, TheNearestTileBreaksTiesByRowThenColumn) {
  World* w = world(8, 8);
  w->SetBlock(5, 0, 3, 7);  // distance 2 from (3, 3)
  w->SetBlock(1, 0, 3, 7);  // distance 2, lower column
  w->SetBlock(3, 0, 5, 7);  // distance 2, higher row
  w->SetBlock(3, 0, 1, 7);  // distance 2, lowest row
  EXPECT_EQ(w->GetNearTile(3, 3, 0, 7), Point(3, 1));
  // With the winner cleared, (1, 3) beats (3, 5) by its lower row and (5, 3) by its lower column.
  w->SetBlock(3, 0, 1, 0);
  EXPECT_EQ(w->GetNearTile(3, 3, 0, 7), Point(1, 3));
  EXPECT_FALSE(w->GetNearTile(3, 3, 0, 12));
  EXPECT_FALSE(w->GetNearTile(3, 3, 4, 7)) << "a layer the world does not have";
}

TEST_F(TerrainFixture, TheWorldIsThePlacedObjectsTileWorld) {
  World* w = world();
  EXPECT_EQ(World::Instance(), w);
  World* second = world();
  EXPECT_EQ(World::Instance(), w) << "the first one stays";
  // The interface is taken from the second world, so it speaks for the world it came from and not
  // for Instance().
  ITileWorld& tiles = second->tiles();
  EXPECT_EQ(tiles.worldX(), 32);
  EXPECT_EQ(tiles.getTilePosition(Point(2, 3)), second->getTilePosition(Point(2, 3)));
  // The mesh is cached under the last part of its path, so it is looked up as "quad" without the
  // folder.
  tiles.LoadAndCache("tilemesh/quad", 1.0f);
  EXPECT_NE(tiles.GetMesh("quad"), nullptr);
  EXPECT_EQ(tiles.GetMesh("missing"), nullptr);
}

}  // namespace
