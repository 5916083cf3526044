// Packed sprites: the run coding, the record round trip, and atlases read entry by entry with
// their refusals.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/LzmaAlone.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "stage/ByteReader.h"
#include "tools/sprites/PackedSprite.h"
#include "tools/sprites/SheetData.h"
#include "tools/sprites/SpritePool.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Owns a folder under the system's temp directory and deletes it with its contents on destruction.
// The random suffix makes it unlikely that overlapping runs share files.
class TempFolder {
 public:
  TempFolder()
      : root_(fs::temp_directory_path() / ("sprites-test-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_);
  }
  ~TempFolder() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }
  // Parent folders come first, since opening the stream does not create them. The stream is a
  // temporary that closes at the end of its statement, so the bytes are written out before a
  // reader opens the file.
  void write(const std::string& relative, const Bytes& b) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

 private:
  fs::path root_;
};

Bytes u16s(std::initializer_list<uint16_t> v) {
  ByteWriter w;
  for (uint16_t x : v) w.u16(x);
  return w.bytes;
}

// Pins down the run words: 0x8000 marks the last run of a row, 0x4000 an opaque run, and the low
// bits count pixels. An opaque run carries four colour bytes a pixel, a transparent one carries
// none. The leading word is the number of runs.
TEST(PackedSpriteRuns, PicturesCodeAsRunsRowByRow) {
  const engine::Color o(0.2f, 0.4f, 0.6f, 1.0f);
  const engine::Color t(0.9f, 0.9f, 0.9f, 0.0f);
  struct Case {
    const char* name;
    int w, h;
    std::vector<engine::Color> pixels;  // bottom row first
    Bytes expected;
  };
  auto with = [](Bytes head, std::initializer_list<Bytes> parts) {
    for (const Bytes& p : parts) head.insert(head.end(), p.begin(), p.end());
    return head;
  };
  // The bytes of o: 0.2 x 255 = 51, 0.4 x 255 = 102, 0.6 x 255 = 153, and alpha 1 gives 255.
  const Bytes colour{51, 102, 153, 255};
  // In the first case 0x4002 brings two colours and 0x8001 ends the row with one transparent
  // pixel, two runs in all. Runs do not continue into the next row, so the 4 x 2 transparent
  // picture gives 0x8004 twice.
  const Case cases[] = {
      {"opaque, opaque, transparent",
       3,
       1,
       {o, o, t},
       with(u16s({2, 0x4002}), {colour, colour, u16s({0x8001})})},
      {"transparent, opaque", 2, 1, {t, o}, with(u16s({2, 0x0001, 0xC001}), {colour})},
      {"all transparent", 4, 2, {t, t, t, t, t, t, t, t}, u16s({2, 0x8004, 0x8004})},
      // 0.001 x 255 rounds to 0: transparent; 0.003 x 255 rounds to 1: opaque with its colour.
      {"faint alphas",
       2,
       1,
       {engine::Color(1, 1, 1, 0.001f), engine::Color(1, 0, 0, 0.003f)},
       with(u16s({2, 0x0001, 0xC001}), {Bytes{255, 0, 0, 1}})},
  };
  TempFolder data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Texture2D texture(c.w, c.h);
    for (int i = 0; i < c.w * c.h; ++i) texture.SetPixel(i % c.w, i / c.w, c.pixels[i]);
    SheetData sheet("s", {0, 0}, engine::Rect(0, 0, c.w, c.h), {}, {});
    ASSERT_TRUE(sheet.getZeroCompress(texture, data.root()));
    EXPECT_EQ(sheet.imgW, c.w);
    EXPECT_EQ(sheet.imgH, c.h);
    EXPECT_EQ(sheet.images, c.expected);
    EXPECT_TRUE(fs::exists(data.root() / "Test.png"));
  }
}

TEST(PackedSpriteRecord, RoundTripsThroughItsContainer) {
  // The picture is 8 x 4 while the sprite's rect is 6 x 2, so a mix-up of the two sizes shows in
  // the results.
  engine::Texture2D texture(8, 4);
  texture.SetPixel(2, 1, engine::Color(1, 0, 0, 1));
  SheetData sheet("hero_0", "sheets/hero.png", "sheets/hero", {3, 1}, engine::Rect(1, 0, 6, 2),
                  {{0, 0}, {6, 0}, {6, 2}, {0, 2}}, {0, 1, 2, 0, 2, 3});
  EXPECT_EQ(sheet.slicedtriangle, (std::vector<std::vector<uint16_t>>{{0, 1, 2, 0, 2, 3}}));
  TempFolder data;
  ASSERT_TRUE(sheet.getZeroCompress(texture, data.root()));
  Bytes packed = sheet.makeCompressData();
  // The LZMA header: the properties byte 0x5D, then the dictionary size in little-endian order,
  // 0x00200000 or 2 MiB.
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 5), (Bytes{0x5D, 0x00, 0x00, 0x20, 0x00}));
  LzmaAloneReader reader;
  auto plain = reader.Read(packed, "hero_0");
  ASSERT_TRUE(plain);
  std::optional<PackedSpriteRecord> r = ReadPackedSprite(*plain, "hero_0");
  ASSERT_TRUE(r);
  // The pivot went in as pixels, {3, 1} in a 6 x 2 rect, and is stored as a fraction: 3 / 6 and 1
  // / 2.
  EXPECT_EQ(r->pivot, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(r->x, 1 + 3 - 4);  // the centre relative to the picture's centre
  EXPECT_EQ(r->y, 0 + 1 - 2);
  EXPECT_EQ(r->width, 6);
  EXPECT_EQ(r->height, 2);
  EXPECT_EQ(r->vertices.size(), 4u);
  EXPECT_EQ(r->vertices[2], engine::Vector2(6, 2));
  EXPECT_EQ(r->triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  // One row of transparent, opaque, transparent; three rows all transparent.
  EXPECT_EQ(r->runCount, 6);
  // images opens with the two-byte run count, which the record reports as runCount, so the
  // comparison starts after it.
  EXPECT_EQ(Bytes(r->runs.begin(), r->runs.end()), Bytes(sheet.images.begin() + 2, sheet.images.end()));
}

// A record placed at (x, y) in its atlas, with a quad and the given runs.
Bytes record(float x, float y, float w, float h, uint16_t runCount, const Bytes& runs,
             std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3}) {
  ByteWriter b;
  // The order must match what the reader expects: pivot as a fraction, place, size, then vertices,
  // triangle indices and runs, with a count before each list.
  for (float v : {0.5f, 0.0f, x, y, w, h}) b.f32(v);
  b.u16(4);
  for (float v : {0.0f, 0.0f, w, 0.0f, w, h, 0.0f, h}) b.f32(v);
  b.u16(static_cast<uint16_t>(triangles.size()));
  for (uint16_t i : triangles) b.u16(i);
  // The count is passed apart from the bytes so that a test can claim more runs than it supplies.
  b.u16(runCount);
  b.bytes.insert(b.bytes.end(), runs.begin(), runs.end());
  return LzmaAlone::Compress(b.bytes);
}

// Writes the edge length and the entry count, then hash, byte length and bytes for each entry. A
// negative count means the real number of entries; other values are written as given, so an atlas
// can claim entries it does not hold.
Bytes atlas(int16_t size, const std::vector<std::pair<int32_t, Bytes>>& entries, int16_t count = -1) {
  ByteWriter w;
  w.i16(size);
  w.i16(count >= 0 ? count : static_cast<int16_t>(entries.size()));
  for (const auto& [hash, bytes] : entries) {
    w.i32(hash);
    w.i32(static_cast<int32_t>(bytes.size()));
    w.bytes.insert(w.bytes.end(), bytes.begin(), bytes.end());
  }
  return w.bytes;
}

class PackedAtlas : public ::testing::Test {
 protected:
  // The pool is static and outlives a test, so it is emptied on both sides; atlases left under the
  // same hash could otherwise answer for this test's files.
  PackedAtlas() { packed::SpritePool::Reset(); }
  ~PackedAtlas() override { packed::SpritePool::Reset(); }
  TempFolder folder;
};

// Red pixels: a 2 x 2 block with a gap on its lower row.
const Bytes kRed{255, 0, 0, 255};
// Three runs: 0x4001 with one red, 0x8001 for the gap that ends the lower row, and 0xC002 with two
// reds for the upper row.
Bytes redRuns() {
  Bytes r = u16s({0x4001});
  r.insert(r.end(), kRed.begin(), kRed.end());
  Bytes end = u16s({0x8001});
  r.insert(r.end(), end.begin(), end.end());
  Bytes top = u16s({0xC002});
  r.insert(r.end(), top.begin(), top.end());
  r.insert(r.end(), kRed.begin(), kRed.end());
  r.insert(r.end(), kRed.begin(), kRed.end());
  return r;
}

TEST_F(PackedAtlas, TwoEntriesLoadUnderASignedHashAndDecodeOnFirstUse) {
  Bytes second = u16s({0x8001, 0xC001});
  second.insert(second.end(), {0, 255, 0, 255});
  folder.write("SpritePool/-5.bytes",
               atlas(8, {{1234, record(1, 2, 2, 2, 3, redRuns())}, {77, record(5.9f, 0, 1, 2, 2, second)}}));
  engine::Resources res(folder.root());
  packed::SpritePool::LoadSprite(res, -5);
  packed::SpriteTextureAtlas* a = packed::SpritePool::atlas(-5);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size, 8);
  EXPECT_EQ(a->texture->filterMode, engine::FilterMode::Point);
  ASSERT_EQ(a->sheets.size(), 2u);
  EXPECT_FALSE(a->sheets.at(1234).sprite);  // nothing decoded yet

  std::shared_ptr<const Sprite> s = packed::SpritePool::GetSprite(-5, 1234);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "1234");
  EXPECT_EQ(s->rect.x, 1);
  EXPECT_EQ(s->rect.y, 2);
  // The stored fraction becomes pixels again: 0.5 x 2 = 1 and 0 x 2 = 0.
  EXPECT_EQ(s->pivot, engine::Vector2(1, 0));
  EXPECT_EQ(s->texture, a->texture);
  EXPECT_EQ(s->outline.triangles.size(), 6u);
  EXPECT_EQ(packed::SpritePool::GetSprite(-5, 1234), s);  // kept
  // The packed bytes are released once decoded; later calls get the sprite kept in the sheet.
  EXPECT_TRUE(a->sheets.at(1234).data.empty());

  // raw holds four bytes a pixel, row after row from the bottom, 8 pixels to a row: (2, 3) starts
  // at (3 x 8 + 2) x 4 = 104.
  auto pixel = [&](int x, int y) {
    const uint8_t* p = a->raw.data() + (y * 8 + x) * 4;
    return Bytes(p, p + 4);
  };
  EXPECT_EQ(pixel(1, 2), kRed);
  EXPECT_EQ(pixel(2, 2), (Bytes{0, 0, 0, 0}));  // a transparent run leaves the atlas as it was
  EXPECT_EQ(pixel(1, 3), kRed);
  EXPECT_EQ(pixel(2, 3), kRed);
  EXPECT_EQ(a->texture->GetPixel(2, 3), engine::Color(1, 0, 0, 1));

  ASSERT_TRUE(packed::SpritePool::GetSprite(-5, 77));
  EXPECT_EQ(pixel(5, 1), (Bytes{0, 255, 0, 255}));  // x 5.9 starts at column 5
  EXPECT_EQ(packed::SpritePool::GetSprite(-5, 999), nullptr);
  EXPECT_EQ(packed::SpritePool::GetSprite(-6, 1234), nullptr);
}

// Faults surface at two stages. Bad framing or a repeated hash ends the load and leaves one entry
// in the map. A fault inside a record is met when GetSprite decodes it, so both entries are
// present but the second yields null.
TEST_F(PackedAtlas, BadEntriesAreSkippedAndTheRestStay) {
  struct Case {
    const char* name;
    Bytes resource;
    std::size_t loaded;  // entries in the sprite map
    bool firstDecodes;   // entry 1 (always good) decodes
    bool secondDecodes;  // entry 2 decodes
    const char* logged;
  };
  const Bytes good = record(0, 0, 2, 2, 3, redRuns());
  // Losing three bytes leaves the second entry's stated length longer than what remains, while the
  // first entry is untouched.
  Bytes cut = atlas(8, {{1, good}, {2, good}});
  cut.resize(cut.size() - 3);
  // After a repeated hash the good entry 2 is not loaded either, hence a count of 1. The edge
  // cases miss by one: x 7 with width 2 needs column 8 of an atlas whose last is 7, and index 4
  // follows the last of four vertices.
  const Case cases[] = {
      {"a length past the resource", cut, 1, true, false, "runs past the resource"},
      {"more entries claimed than held", atlas(8, {{1, good}}, 5), 1, true, false, "runs past the resource"},
      {"a hash met twice", atlas(8, {{1, good}, {1, good}, {2, good}}), 1, true, false, "twice"},
      {"a run beyond the atlas's right edge", atlas(8, {{1, good}, {2, record(7, 0, 2, 2, 3, redRuns())}}), 2,
       true, false, "outside its atlas"},
      {"a row beyond the top", atlas(8, {{1, good}, {2, record(0, 7, 2, 2, 3, redRuns())}}), 2, true, false,
       "outside its atlas"},
      {"a negative place", atlas(8, {{1, good}, {2, record(-1, 0, 2, 2, 3, redRuns())}}), 2, true, false,
       "outside its atlas"},
      {"runs cut short", atlas(8, {{1, good}, {2, record(0, 0, 2, 2, 4, redRuns())}}), 2, true, false,
       "ends inside its runs"},
      {"an empty run", atlas(8, {{1, good}, {2, record(0, 0, 2, 2, 1, u16s({0x8000}))}}), 2, true, false,
       "empty run"},
      {"an index outside the vertices",
       atlas(8, {{1, good}, {2, record(0, 0, 2, 2, 3, redRuns(), {0, 1, 4})}}), 2, true, false,
       "outside its vertices"},
      {"a container that does not decode", atlas(8, {{1, good}, {2, Bytes(40, 7)}}), 2, true, false,
       "SpritePool/9 sprite 2"},
  };
  // The index serves as atlas hash and file name. The last case expects "SpritePool/9" in the log,
  // so adding or moving a case before it means changing that text.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    packed::SpritePool::Reset();
    folder.write("SpritePool/" + std::to_string(i) + ".bytes", c.resource);
    engine::Resources res(folder.root());
    // Capture starts before the load because some refusals are logged there and others during
    // GetSprite.
    engine::LogCapture log;
    packed::SpritePool::LoadSprite(res, static_cast<int32_t>(i));
    packed::SpriteTextureAtlas* a = packed::SpritePool::atlas(static_cast<int32_t>(i));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->sheets.size(), c.loaded);
    EXPECT_EQ(packed::SpritePool::GetSprite(static_cast<int32_t>(i), 1) != nullptr, c.firstDecodes);
    // Copied after sprite 1 has drawn, so a difference can come only from sprite 2. In the case
    // beyond the top its lower row would still fit in row 7, yet not even that may be drawn.
    const Bytes before = a->raw;
    EXPECT_EQ(packed::SpritePool::GetSprite(static_cast<int32_t>(i), 2) != nullptr, c.secondDecodes);
    EXPECT_EQ(a->raw, before);  // a refused sprite writes nothing
    EXPECT_TRUE(log.contains(c.logged));
  }
}

// Sizes of zero, below zero and far too large are refused, as are an empty file and hash 5, which
// has no file. At four bytes a pixel, a 30000 square would take 3.6 GB.
TEST_F(PackedAtlas, UnusableAtlasesLoadNothing) {
  folder.write("SpritePool/1.bytes", atlas(0, {}));
  folder.write("SpritePool/2.bytes", atlas(-8, {}));
  folder.write("SpritePool/3.bytes", atlas(30000, {}));
  folder.write("SpritePool/4.bytes", {});
  engine::Resources res(folder.root());
  for (int32_t hash : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(hash);
    packed::SpritePool::LoadSprite(res, hash);
    EXPECT_EQ(packed::SpritePool::atlas(hash), nullptr);
  }
}

// Built directly, without the pool, so the sheet never receives packed bytes; the call must log
// and return instead of decoding nothing.
TEST(PackedSpriteSheet, WithoutDataLogsAndLeavesTheSpriteUnset) {
  packed::SpriteTextureAtlas a;
  packed::SpriteSheet sheet(1, 2);
  engine::LogCapture log;
  sheet.GenerateSprite(a);
  EXPECT_TRUE(log.contains("Data Is Null"));
  EXPECT_FALSE(sheet.sprite);
}

}  // namespace
