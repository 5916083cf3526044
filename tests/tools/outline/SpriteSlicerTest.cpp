/*
 * Checks cutting sprite meshes along horizontal lines, and the sheet text those meshes are read
 * from and written to. A cut splits triangles into bands in slicedtriangle, the lower part first;
 * Combine then rebuilds triangle from the bands, with fewer triangles where it can, and leaves the
 * result as a single band for the next cut. The overload taking a list of cuts ends with the
 * combined mesh. Through a SpriteSlicer object the order is Load, SheetSlice by sprite name, then
 * Save, which rewrites the sheet file.
 */
#include "tools/outline/SpriteSlicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tools/outline/SheetFile.h"

using engine::Vector2;
using outline::SpriteSlicer;

namespace {

// The name, pivot and rectangle origin are the same for each mesh. A cut at y lies at slicePos =
// height + y, so -5 cuts a sprite of height 10 at 5.
SheetData sprite(std::vector<Vector2> vertices, std::vector<uint16_t> triangles, float height = 10) {
  return SheetData("s", "sheet", "", Vector2(5, 5), engine::Rect(0, 0, 10, height), std::move(vertices),
                   std::move(triangles));
}

// Two clockwise triangles over the square (0, 0) .. (10, 10).
SheetData square() { return sprite({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {0, 1, 2, 0, 2, 3}); }

size_t triangles(const std::vector<std::vector<uint16_t>>& bands) {
  size_t n = 0;
  for (const auto& b : bands) n += b.size() / 3;
  return n;
}

// Looks at both lists, since a cut writes the bands while triangle holds the combined mesh.
void expectInRange(const SheetData& s) {
  for (uint16_t i : s.triangle) EXPECT_LT(i, s.vertices.size());
  for (const auto& band : s.slicedtriangle)
    for (uint16_t i : band) EXPECT_LT(i, s.vertices.size());
}

// A sheet folder in the test's temporary directory: data/ beside NAME.tpsheet.
class SheetFolder : public ::testing::Test {
 protected:
  // The folder carries the test's name, so tests of this fixture running side by side do not share
  // it, and it is emptied first in case an aborted run left files.
  void SetUp() override {
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("slicer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path file(const std::string& name) const { return root_ / (name + ".tpsheet"); }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // Load follows.
  void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name));
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static std::string header() {
    std::string h;
    for (int i = 0; i < 17; ++i) h += "# header " + std::to_string(i) + "\n";
    return h;
  }

  std::filesystem::path root_;
};

}  // namespace

TEST(SheetFile, ReadsAndWritesASpriteLine) {
  // Five groups separated by blanks: name and rectangle, pivot, four numbers that come back as
  // zeros, a vertex count with its pairs, and a triangle count with its index triples. Extra
  // blanks are accepted.
  std::string line = "hero_0;4;8;10;20;  0.5;0.25; 1;2;3;4; 3;0;0;0;20;10;20; 1;0;1;2";
  std::optional<outline::SheetSprite> s = outline::ReadSheetSprite(line, "hero", 17);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "hero_0");
  EXPECT_EQ(s->rect.x, 4);
  EXPECT_EQ(s->rect.height, 20);
  EXPECT_EQ(s->pivot, Vector2(0.5f, 0.25f));
  EXPECT_EQ(s->vertices, (std::vector<Vector2>{{0, 0}, {0, 20}, {10, 20}}));
  EXPECT_EQ(s->triangles, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(outline::WriteSheetSprite(*s), "hero_0;4;8;10;20; 0.5;0.25; 0;0;0;0; 3;0;0;0;20;10;20; 1;0;1;2");

  s->vertices[1] = Vector2(-2.75f, 19.9f);  // written truncated toward zero
  EXPECT_EQ(outline::WriteSheetSprite(*s), "hero_0;4;8;10;20; 0.5;0.25; 0;0;0;0; 3;0;0;-2;19;10;20; 1;0;1;2");
}

TEST(SheetFile, BrokenLinesAreLoggedAndLeftOut) {
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {
      {"four groups", "a;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1;"},
      {"no rectangle", "a;0;0; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;2"},
      {"a rectangle value with a fraction", "a;0;0;1.5;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;2"},
      {"pivot not a number", "a;0;0;1;1; x;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;2"},
      {"a vertex that is not finite", "a;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;nan;1;1;1; 1;0;1;2"},
      {"an unfinished vertex pair", "a;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1; 1;0;1;2"},
      {"an unfinished triangle", "a;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1"},
      {"an index outside the vertices", "a;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;3"},
      {"a negative index", "a;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    EXPECT_FALSE(outline::ReadSheetSprite(c.line, "bad", 20));
    EXPECT_TRUE(log.contains("bad line 21"));
  }
  // The 17 header lines and the blank one are passed over without a message, and the broken line
  // does not stop the reading of the one after it.
  std::vector<std::string> lines(17, "#");
  lines.push_back("good;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;2");
  lines.push_back("   ");
  lines.push_back("broken");
  lines.push_back("also;0;0;1;1; 0.5;0.5; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;2");
  engine::LogCapture log;
  std::vector<outline::SheetSprite> sprites = outline::ReadSheetSprites(lines, "mixed");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[1].name, "also");
  EXPECT_EQ(log.count("mixed line"), 1);
}

TEST(SpriteSlicerCut, LineOutsideTheSpriteLeavesItsBand) {
  for (int y : {-20, 5, 0}) {  // slicePos 10 lies on the top edge: no edge crosses it either
    SCOPED_TRACE(y);
    SheetData s = square();
    ASSERT_TRUE(SpriteSlicer::SheetSlice(s, y));
    ASSERT_EQ(s.slicedtriangle.size(), 1u);
    EXPECT_EQ(s.slicedtriangle[0], (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(s.vertices.size(), 4u);
  }
}

TEST(SpriteSlicerCut, VertexOnTheLineGivesOneNewVertexAndTwoTriangles) {
  // Corner 0 is on the line at 5, and the opposite edge is crossed at (10, 5). That point becomes
  // index 3, and both halves share the edge 0-3.
  SheetData s = sprite({{0, 5}, {10, 0}, {10, 10}}, {0, 1, 2});
  ASSERT_TRUE(SpriteSlicer::SheetSlice(s, -5));
  ASSERT_EQ(s.vertices.size(), 4u);
  EXPECT_EQ(s.vertices[3], Vector2(10, 5));
  ASSERT_EQ(s.slicedtriangle.size(), 2u);
  EXPECT_EQ(s.slicedtriangle[0], (std::vector<uint16_t>{0, 1, 3}));  // down first
  EXPECT_EQ(s.slicedtriangle[1], (std::vector<uint16_t>{0, 3, 2}));
}

TEST(SpriteSlicerCut, SquareSplitsIntoBandsAndRecombinesWithFewerTriangles) {
  SheetData s = square();
  ASSERT_TRUE(SpriteSlicer::SheetSlice(s, -5));
  ASSERT_EQ(s.slicedtriangle.size(), 2u);
  // The line crosses the left edge, the diagonal and the right edge. Both triangles are cut into
  // one triangle on one side and two on the other, 2 * 3 = 6.
  EXPECT_EQ(triangles(s.slicedtriangle), 6u);
  for (uint16_t i : s.slicedtriangle[0]) EXPECT_LE(s.vertices[i].y, 5.0f);
  for (uint16_t i : s.slicedtriangle[1]) EXPECT_GE(s.vertices[i].y, 5.0f);

  SpriteSlicer::Combine(s);
  // Each band is a rectangle once the crossing of the diagonal is dropped from its outline.
  EXPECT_EQ(s.triangle.size(), 12u);
  // The four corners plus (0, 5) and (10, 5); the diagonal's crossing (5, 5) is no longer in the
  // list.
  EXPECT_EQ(s.vertices.size(), 6u);
  expectInRange(s);
  ASSERT_EQ(s.slicedtriangle.size(), 1u);
  EXPECT_EQ(s.slicedtriangle[0], s.triangle);

  // A second cut after combining works on the combined mesh.
  ASSERT_TRUE(SpriteSlicer::SheetSlice(s, -2));
  expectInRange(s);
  // Two bands and not three, because Combine had joined the earlier ones into one.
  EXPECT_EQ(s.slicedtriangle.size(), 2u);
}

TEST(SpriteSlicerCut, CombineKeepsPiecesThatDoNotShrink) {
  SheetData s = sprite({{0, 0}, {0, 10}, {10, 10}}, {0, 1, 2});
  ASSERT_TRUE(SpriteSlicer::SheetSlice(std::ref(s), std::vector<int>{-5}));
  // The part below is the triangle (0, 0), (0, 5), (5, 5); the part above has four corners and so
  // needs two.
  EXPECT_EQ(s.triangle.size(), 9u);  // one below, two above: nothing fewer to be had
  expectInRange(s);
}

TEST(SpriteSlicerCut, SeveralCutsInOrder) {
  SheetData s = square();
  ASSERT_TRUE(SpriteSlicer::SheetSlice(s, std::vector<int>{-7, -3}));
  expectInRange(s);
  EXPECT_GE(s.triangle.size(), 18u);  // three bands of at least two triangles
  // The cuts lie at 10 - 7 = 3 and 10 - 3 = 7. A triangle may touch either line but not reach
  // across it, even after combining, so pieces must not be joined over a cut.
  for (size_t i = 0; i + 2 < s.triangle.size(); i += 3) {
    float lo = 1e9f, hi = -1e9f;
    for (size_t k = 0; k < 3; ++k) {
      lo = std::min(lo, s.vertices[s.triangle[i + k]].y);
      hi = std::max(hi, s.vertices[s.triangle[i + k]].y);
    }
    EXPECT_FALSE(lo < 3.0f && hi > 3.0f);
    EXPECT_FALSE(lo < 7.0f && hi > 7.0f);
  }
}

TEST(SpriteSlicerCut, CutBeyondSixteenBitVerticesIsRefused) {
  // Fills the vertex list to 65536 entries, so the last index is 65535, the highest a uint16_t
  // holds. A new vertex would get 65536, which wraps to 0, so the cut is refused and the mesh
  // stays as it was.
  std::vector<Vector2> vertices(65535, Vector2(1, 1));
  vertices.insert(vertices.begin(), {{0, 0}, {0, 10}, {10, 10}});
  vertices.resize(65536);
  SheetData s = sprite(vertices, {0, 1, 2});
  engine::LogCapture log;
  EXPECT_FALSE(SpriteSlicer::SheetSlice(s, -5));
  EXPECT_TRUE(log.contains("16-bit"));
  EXPECT_EQ(s.vertices.size(), 65536u);
  ASSERT_EQ(s.slicedtriangle.size(), 1u);
  EXPECT_EQ(s.slicedtriangle[0], (std::vector<uint16_t>{0, 1, 2}));
}

TEST(SpriteSlicerCut, BandsOutsideTheVerticesAreRefused) {
  SheetData s = square();
  s.slicedtriangle = {{0, 1, 9}};
  engine::LogCapture log;
  EXPECT_FALSE(SpriteSlicer::SheetSlice(s, -5));
  // Combine leaves out the band that names vertex 7 and keeps the other, so 3 indices remain.
  s.slicedtriangle = {{0, 1, 2}, {0, 2, 7}};
  SpriteSlicer::Combine(s);
  expectInRange(s);
  EXPECT_EQ(s.triangle.size(), 3u);
}

TEST(SpriteSlicerOutline, RingsPiecesAndStraightPoints) {
  // A square of four triangles around its centre, with a midpoint on the bottom edge.
  SheetData s = sprite({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}, {5, 0}},
                       {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 5, 4, 5, 0, 4});
  std::vector<int32_t> ring = SpriteSlicer::EdgeDetect(s, s.triangle);
  ASSERT_EQ(ring.size(), 4u);  // the midpoint lies on a straight edge
  for (int32_t v : ring) EXPECT_NE(v, 5);

  SheetData two = sprite({{0, 0}, {0, 1}, {1, 1}, {5, 5}, {5, 6}, {6, 6}}, {0, 1, 2, 3, 4, 5, 0, 2, 1});
  // The third triangle uses the corners of the first, so it joins piece 0 although another piece
  // lies between them in the list. Pieces come in order of first appearance.
  std::vector<std::vector<uint16_t>> pieces = SpriteSlicer::getpiece(two, two.triangle);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (std::vector<uint16_t>{0, 1, 2, 0, 2, 1}));
  EXPECT_EQ(pieces[1], (std::vector<uint16_t>{3, 4, 5}));
}

TEST(SpriteSlicerOutline, HelpersOnEdgeCases) {
  Vector2 ip;
  EXPECT_TRUE(SpriteSlicer::GetIntersectPoint({0, 0}, {2, 2}, {0, 2}, {2, 0}, ip));
  EXPECT_EQ(ip, Vector2(1, 1));
  EXPECT_FALSE(SpriteSlicer::GetIntersectPoint({0, 0}, {2, 0}, {0, 1}, {2, 1}, ip));  // parallel
  EXPECT_FALSE(SpriteSlicer::GetIntersectPoint({0, 0}, {2, 0}, {0, 0}, {0, 2}, ip));  // same start
  // The directions (1, 0) and (2, 0.01) differ by a slope of 0.005, which still counts as
  // parallel.
  EXPECT_TRUE(SpriteSlicer::lineIsParelle({0, 0}, {1, 0}, {1, 0}, {3, 0.01f}));
  EXPECT_FALSE(SpriteSlicer::lineIsParelle({0, 0}, {1, 0}, {1, 0}, {1, 1}));
  SheetData s = square();
  EXPECT_EQ(SpriteSlicer::getbound(std::span<const uint16_t>(s.triangle), s), Vector2(5, 5));
  EXPECT_EQ(SpriteSlicer::getvertexindex(s.vertices, {10.00005f, 0}), 3);
  EXPECT_EQ(SpriteSlicer::getvertexindex(s.vertices, {3, 3}), -1);
  std::vector<int32_t> ring{0, 1, 2, 3};
  EXPECT_FALSE(SpriteSlicer::checkIntersect(ring, 0, 7, s));
}

TEST_F(SheetFolder, SavingAnUncutSheetWritesItBackAndReadsWhole) {
  std::string first = "a;0;0;10;20; 0.5;0.25; 1;1;1;1; 3;0;0;0;20;10;20; 1;0;1;2";
  std::string second = "b;10;0;4;4; 0;1; 0;0;0;0; 4;0;0;0;4;4;4;4;0; 2;0;1;2;0;2;3";
  write("hero", header() + first + "\n" + second + "\n");
  SpriteSlicer slicer(data());
  ASSERT_TRUE(slicer.Load("hero"));
  ASSERT_EQ(slicer.sheets().size(), 2u);
  // The file holds the pivot as a fraction of the size: 0.5 * 10 and 0.25 * 20 give (5, 5).
  EXPECT_EQ(slicer.sheets()[0].pivot, Vector2(5, 5));
  EXPECT_EQ(slicer.sheets()[0].filename, "hero");
  ASSERT_TRUE(slicer.Save("hero"));

  std::vector<std::string> lines = outline::SplitSheetLines(read("hero"));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[15], "# header 15");
  // Save blanks the seventeenth line and keeps the sixteen before it. The blank still counts as
  // header, so the sprites start at index 17 again and the file can be reloaded.
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[17], "a;0;0;10;20; 0.5;0.25; 0;0;0;0; 3;0;0;0;20;10;20; 1;0;1;2");
  EXPECT_EQ(lines[18], "b;10;0;4;4; 0;1; 0;0;0;0; 4;0;0;0;4;4;4;4;0; 2;0;1;2;0;2;3");

  SpriteSlicer again(data());
  ASSERT_TRUE(again.Load("hero"));
  EXPECT_EQ(again.sheets().size(), 2u);
}

TEST_F(SheetFolder, CutAndSaveThroughTheSheet) {
  write("hero", header() + "a;0;0;10;10; 0.5;0.5; 0;0;0;0; 4;0;0;0;10;10;10;10;0; 2;0;1;2;0;2;3\n");
  SpriteSlicer slicer(data());
  ASSERT_TRUE(slicer.Load("hero"));
  EXPECT_FALSE(slicer.SheetSlice("nobody", -5));
  ASSERT_TRUE(slicer.SheetSlice("a", -5));
  ASSERT_TRUE(slicer.Save("hero"));
  SpriteSlicer again(data());
  ASSERT_TRUE(again.Load("hero"));
  ASSERT_EQ(again.sheets().size(), 1u);
  // The same counts as cutting the square in memory. The new corners lie on whole numbers, so
  // truncation on writing does not move them.
  EXPECT_EQ(again.sheets()[0].triangle.size(), 12u);
  EXPECT_EQ(again.sheets()[0].vertices.size(), 6u);
}

TEST_F(SheetFolder, MissingSheetKeepsWhatWasLoadedAndDuplicatesKeepTheFirst) {
  write("hero", header() + "a;0;0;1;1; 0;0; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;2\n" +
                    "a;5;5;1;1; 0;0; 0;0;0;0; 3;0;0;0;1;1;1; 1;0;1;2\n");
  SpriteSlicer slicer(data());
  engine::LogCapture log;
  ASSERT_TRUE(slicer.Load("hero"));
  ASSERT_EQ(slicer.sheets().size(), 1u);
  EXPECT_EQ(slicer.sheets()[0].size.x, 0);
  EXPECT_TRUE(log.contains("appears twice"));
  EXPECT_FALSE(slicer.Load("absent"));
  // A failed Load must leave the sheets of the last good one in place, and a failed Save must not
  // create the file.
  EXPECT_EQ(slicer.sheets().size(), 1u);
  EXPECT_FALSE(slicer.Save("absent"));
  EXPECT_FALSE(std::filesystem::exists(file("absent")));
}

TEST_F(SheetFolder, ShortSheetHasNoSprites) {
  write("short", "# one\n# two\n");
  SpriteSlicer slicer(data());
  // Fewer lines than the header has make a sheet without sprites, not a failed Load.
  ASSERT_TRUE(slicer.Load("short"));
  EXPECT_TRUE(slicer.sheets().empty());
}

// Meshes a packer or an earlier cut can leave: every cut and combine must end with indices
// inside the vertices.
TEST(SpriteSlicerCut, OddMeshesEndInRange) {
  // 24 points on a circle of radius 5 about (5, 5), 0.2618 radians or 15 degrees apart.
  std::vector<Vector2> ring;
  std::vector<uint16_t> fan;
  for (int i = 0; i < 24; ++i) {
    float a = static_cast<float>(i) * 0.2618f;
    ring.emplace_back(5 + 5 * std::cos(a), 5 + 5 * std::sin(a));
  }
  ring.emplace_back(5, 5);
  // Centre, next point, this point is clockwise, since the ring itself runs the other way; % 24
  // joins point 23 to point 0.
  for (uint16_t i = 0; i < 24; ++i) fan.insert(fan.end(), {24, static_cast<uint16_t>((i + 1) % 24), i});
  struct Case {
    const char* name;
    std::vector<Vector2> vertices;
    std::vector<uint16_t> triangles;
  } cases[] = {
      {"counter-clockwise square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 1, 2, 0, 2, 3}},
      {"flat triangle across the line", {{0, 0}, {5, 5}, {10, 10}}, {0, 1, 2}},
      {"all corners on the line", {{0, 5}, {5, 5}, {10, 5}}, {0, 1, 2}},
      {"repeated vertices", {{0, 0}, {0, 10}, {10, 10}, {0, 0}, {10, 10}, {10, 0}}, {0, 1, 2, 3, 4, 5}},
      {"a triangle on one point", {{3, 3}, {3, 3}, {3, 3}}, {0, 1, 2}},
      {"overlapping triangles", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {0, 1, 2, 0, 1, 2, 0, 2, 3, 1, 2, 3}},
      {"two squares touching at a corner",
       {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {4, 8}, {8, 8}, {8, 4}},
       {0, 1, 2, 0, 2, 3, 2, 4, 5, 2, 5, 6}},
      {"a disc fan", ring, fan},
      {"no triangles", {{0, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second list cuts at 2, 5, 5, 8 and 13: the repeated 5 runs along an existing border, and
    // 13 is above the sprite.
    for (const std::vector<int>& cuts : {std::vector<int>{-5}, std::vector<int>{-8, -5, -5, -2, 3}}) {
      SheetData s = sprite(c.vertices, c.triangles);
      // The result is ignored because a refusal is allowed; the indices must stay in range either
      // way, also when Combine runs again on the combined mesh.
      SpriteSlicer::SheetSlice(s, cuts);
      expectInRange(s);
      EXPECT_EQ(s.triangle.size() % 3, 0u);
      SpriteSlicer::Combine(s);
      expectInRange(s);
    }
  }
}
