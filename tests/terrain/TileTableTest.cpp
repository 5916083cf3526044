// The tile and object tables: rows of each kind, swaps sharing their target's row, and the
// lines that stop a read with the rows before them kept.

#include <gtest/gtest.h>

#include "terrain/TileTable.h"

namespace {

TEST(TileTable, ReadsEveryKindOfRowAndSwapsShareTheirTarget) {
  // The blank line is skipped without ending the read, and row 11 checks that spaces, capitals and
  // a carriage return do not matter.
  TileTableRead t = ReadTileTable(
      "0,disable\n"
      "15,statictile,grass\n"
      "\n"
      "11, StaticTile ,edge,edge_b,edge_c\r\n"
      "20,animation,4,water,water_b\n"
      "47,swaptype,15\n");
  // The message is only evaluated when the assertion fails, so the empty optional is not
  // dereferenced.
  ASSERT_FALSE(t.error) << *t.error;
  // Six lines with one blank leave five rows; the swap counts as one of them.
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(Find(t.rows, 0)->type, TileDat::Type::disable);
  EXPECT_EQ(Find(t.rows, 15)->tilename, "grass");
  EXPECT_FALSE(Find(t.rows, 15)->othernames);
  EXPECT_EQ(*Find(t.rows, 11)->othernames, (std::vector<std::string>{"edge", "edge_b", "edge_c"}));
  EXPECT_EQ(Find(t.rows, 20)->totalframe, 4);
  // Compares pointers, not contents: both keys lead to the same row, so trans is also seen through
  // key 15.
  EXPECT_EQ(Find(t.rows, 47), Find(t.rows, 15)) << "a swapped key is its target's row";
  EXPECT_EQ(Find(t.rows, 47)->trans, 15);
  // Two names of 4 frames make 8 files, all frames of the first name before the second, numbered
  // from 0.
  EXPECT_EQ(TileMeshFiles(*Find(t.rows, 20)),
            (std::vector<std::string>{"tilemesh/water-0", "tilemesh/water-1", "tilemesh/water-2", "tilemesh/water-3",
                                      "tilemesh/water_b-0", "tilemesh/water_b-1", "tilemesh/water_b-2",
                                      "tilemesh/water_b-3"}));
  EXPECT_EQ(TileMeshFiles(*Find(t.rows, 15)), (std::vector<std::string>{"tilemesh/grass"}));
}

TEST(TileTable, ABadLineStopsTheReadAndKeepsTheRowsBeforeIt) {
  struct Case {
    const char* name;
    const char* text;
    size_t rowsKept;
    const char* why;
  };
  const Case cases[] = {
      {"a key that is no number", "1,disable\nx2,disable\n3,disable\n", 1, "line 2"},
      {"an unknown type", "1,disable\n2,wall,rock\n", 1, "not a tile type"},
      {"a swap to a key not yet defined", "1,swaptype,5\n5,statictile,a\n", 0, "not defined yet"},
      {"a repeated key", "1,disable\n1,statictile,a\n", 1, "twice"},
      {"a frame count that is no count", "1,animation,-2,w\n", 0, "not a count"},
      {"a static tile without a mesh", "1,statictile\n", 0, "without a mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TileTableRead t = ReadTileTable(c.text);
    ASSERT_TRUE(t.error);
    EXPECT_NE(t.error->find(c.why), std::string::npos) << *t.error;
    EXPECT_EQ(t.rows.size(), c.rowsKept);
  }
}

TEST(TileTable, ObjectRowsNameOneMeshAndStopAtABadLine) {
  // The repeated key 1 ends the read at the third line: rock stays and cactus is not reached.
  // Object rows have no type column, so their type remains disable.
  TileTableRead t = ReadObjectTable("0,tree\n1,rock\n1,bush\n2,cactus\n");
  ASSERT_TRUE(t.error);
  EXPECT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(Find(t.rows, 1)->tilename, "rock");
  EXPECT_EQ(Find(t.rows, 1)->type, TileDat::Type::disable);
}

}  // namespace
