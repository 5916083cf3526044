// Glyph atlas pages: a full page grows, keeping its glyphs where they are, and then another
// page opens, so a screen of many distinct glyphs is laid out once and stays laid out.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Label.h"

namespace engine::ui::test {
namespace {

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

// `count` distinct Hangul syllables and Han characters, alternating.
std::vector<std::string> DistinctCjk(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(Utf8(i % 2 ? 0x4E00 + 7 * i : 0xAC00 + 11 * i));
  return out;
}

TEST(GlyphPages, AFullPageGrowsKeepingItsGlyphsThenAnotherPageOpens) {
  GlyphAtlas atlas(64, 128);
  std::vector<uint8_t> pixels(10 * 10);
  struct Placed {
    GlyphAtlas::Place place;
    uint8_t mark;
  };
  std::vector<Placed> placed;
  uint64_t generation = atlas.generation(), clears = atlas.clears();
  int grew = 0;
  for (int i = 0; i < 200; ++i) {
    uint8_t mark = static_cast<uint8_t>(1 + i % 250);
    std::fill(pixels.begin(), pixels.end(), mark);
    auto at = atlas.add(10, 10, pixels.data(), 10);
    ASSERT_TRUE(at) << "glyph " << i;
    placed.push_back({*at, mark});
    if (atlas.generation() != generation) ++grew;
    generation = atlas.generation();
  }
  EXPECT_EQ(grew, 1) << "64 to 128 once; later pages open at the largest size";
  EXPECT_EQ(atlas.clears(), clears) << "nothing started over";
  EXPECT_EQ(atlas.pageSize(0), 128);
  EXPECT_EQ(atlas.pageCount(), 2);  // 121 glyphs of 11 x 11 fit a 128 page with its border
  // Every glyph still reads back where it was handed out, the ones from before the growth too.
  for (const Placed& p : placed) {
    SCOPED_TRACE(testing::Message() << "page " << p.place.page << " at " << p.place.rect.x << ", "
                                    << p.place.rect.y);
    int x = static_cast<int>(p.place.rect.x), y = static_cast<int>(p.place.rect.y);
    EXPECT_EQ(atlas.coverageAt(p.place.page, x, y), p.mark);
    EXPECT_EQ(atlas.coverageAt(p.place.page, x + 9, y + 9), p.mark);
  }
  // The grown page's texture is made at its new size and holds the old glyphs.
  EXPECT_EQ(atlas.texture(0)->width(), 128);
  EXPECT_NEAR(
      atlas.texture(0)
          ->GetPixel(static_cast<int>(placed[0].place.rect.x), static_cast<int>(placed[0].place.rect.y))
          .a,
      placed[0].mark / 255.0f, 1e-6f);
}

TEST(GlyphPages, OnlyWithEveryPageFullIsAGlyphRefused) {
  GlyphAtlas atlas(32, 32);
  std::vector<uint8_t> pixels(14 * 14, 9);
  int accepted = 0;
  while (atlas.add(14, 14, pixels.data(), 14)) ++accepted;
  EXPECT_EQ(atlas.pageCount(), GlyphAtlas::kMaxPages);
  EXPECT_EQ(accepted, 4 * GlyphAtlas::kMaxPages);  // two by two of 14 + gap in 32
  EXPECT_FALSE(atlas.add(40, 4, pixels.data(), 40)) << "wider than any page";
  atlas.clear();
  EXPECT_EQ(atlas.pageCount(), 1);
  EXPECT_TRUE(atlas.add(14, 14, pixels.data(), 14));
}

TEST(GlyphPages, TheCardsLimitCapsHowFarAPageGrows) {
  GlyphAtlas atlas(64, GlyphAtlas::kLargestPage);
  atlas.setMaxPageSize(100000);
  EXPECT_EQ(atlas.maxPageSize(), GlyphAtlas::kLargestPage);
  atlas.setMaxPageSize(128);
  EXPECT_EQ(atlas.maxPageSize(), 128);
  atlas.setMaxPageSize(8);
  EXPECT_EQ(atlas.maxPageSize(), 64) << "never below the page that exists";
}

class ManyGlyphs : public UiFixture {
 protected:
  // Rows of labels that together need more glyphs than a first page of 256 holds.
  std::vector<Label*> MakeScreen(int rows, int perRow) {
    std::vector<std::string> glyphs = DistinctCjk(rows * perRow);
    std::vector<Label*> labels;
    for (int r = 0; r < rows; ++r) {
      std::string text;
      for (int k = 0; k < perRow; ++k) text += glyphs[static_cast<size_t>(r * perRow + k)];
      Label* l =
          Node("row" + std::to_string(r), nullptr, {0, 900.0f - 40 * r}, {1000, 40})->AddComponent<Label>();
      l->setFontSize(28);
      l->setWrap(false);
      l->setText(text);
      labels.push_back(l);
    }
    return labels;
  }
};

TEST_F(ManyGlyphs, AScreenOverOnePageIsLaidOutOnceAndTheAtlasStaysOnTheNextFrame) {
  if (!ui.fonts().glyph(U'가', 28) || !ui.fonts().glyph(U'中', 28)) GTEST_SKIP() << "no CJK faces";
  ui.fonts().atlas().resize(256, 512);
  const int rows = 20, perRow = 25;  // 500 glyphs of about 30 x 30: more than a 512 page holds
  std::vector<Label*> labels = MakeScreen(rows, perRow);
  LogCapture log;
  ui.Rebuild();
  GlyphAtlas& atlas = ui.fonts().atlas();
  EXPECT_GE(atlas.pageCount(), 2);
  EXPECT_FALSE(log.contains("Glyph atlas full"));
  // The next frames find nothing to do: no glyph added, no label laid out, no batch rebuilt.
  uint64_t generation = ui.fonts().generation(), clears = atlas.clears();
  uint64_t version = canvas->mesh()->version();
  int pages = atlas.pageCount();
  ui.Rebuild();
  ui.Rebuild();
  EXPECT_EQ(ui.fonts().generation(), generation) << "the atlas was not rebuilt";
  EXPECT_EQ(atlas.clears(), clears);
  EXPECT_EQ(atlas.pageCount(), pages);
  EXPECT_EQ(canvas->mesh()->version(), version) << "the first frame's batch was already right";
  EXPECT_EQ(log.lines().size(), 0u);
  // Every glyph is drawn, from the page it sits on.
  for (Label* l : labels) {
    SCOPED_TRACE(l->gameObject()->name());
    EXPECT_EQ(l->layout().quads.size(), static_cast<size_t>(perRow));
    EXPECT_EQ(l->mesh().vertices.size(), static_cast<size_t>(perRow) * 4);
    for (const GlyphQuad& q : l->layout().quads) {
      EXPECT_LT(q.page, pages);
      EXPECT_LE(q.uv.xMax(), 1.0f);
      EXPECT_LE(q.uv.yMax(), 1.0f);
    }
  }
  EXPECT_EQ(ui.fonts().generation(), generation);
}

}  // namespace
}  // namespace engine::ui::test
