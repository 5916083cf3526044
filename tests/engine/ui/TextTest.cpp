#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui::test {
namespace {

TEST(RichText, ColorTagsReadInAnyCaseAndBadTagsStayText) {
  Color32 white{255, 255, 255, 255};
  auto chars =
      parseRichText("a<COLOR=#ff0000>b<color=#00FF0080>c</Color>d</color>e<color=red>f", white, true);
  std::string text;
  for (const StyledChar& c : chars) text += static_cast<char>(c.codepoint);
  EXPECT_EQ(text, "abcde<color=red>f");
  EXPECT_EQ(chars[0].color, white);
  EXPECT_EQ(chars[1].color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(chars[2].color, (Color32{0, 255, 0, 128}));
  EXPECT_EQ(chars[3].color, (Color32{255, 0, 0, 255}));  // back to the outer tag
  EXPECT_EQ(chars[4].color, white);
  // Off: tags are plain text.
  EXPECT_EQ(parseRichText("<color=#ff0000>x", white, false).size(), 16u);
  EXPECT_EQ(stripTags("<color=#FFCC00>500</color> gold"), "500 gold");
}

// Each case: the text, what is shown, and the size of each shown character (0: the text's own).
TEST(RichText, SizeTagsSetTheSizeOfTheirSpanAndBadOnesStayText) {
  struct Case {
    const char* text;
    const char* shown;
    std::vector<float> sizes;
  };
  const Case cases[] = {
      {"<size=48>ab</size>c", "abc", {48, 48, 0}},
      {"<SIZE=20>a<Size='30'>b</size>c</SiZe>d", "abcd", {20, 30, 20, 0}},
      {"<size=\"12.5\">a", "a", {12.5f}},
      {"a</size>b", "ab", {0, 0}},  // a stray close is dropped, like </color>
      {"<color=#FF0000FF><size=48>Epic</size></color>\nX", "Epic\nX", {48, 48, 48, 48, 0, 0}},
      {"<size=big>a", "<size=big>a", {}},
      {"<size=0>a", "<size=0>a", {}},
      {"<size=-4>a", "<size=-4>a", {}},
      {"<size=48px>a", "<size=48px>a", {}},
      {"<size=150%>a", "<size=150%>a", {}},
      {"<size=>a", "<size=>a", {}},
      {"<size=48", "<size=48", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto chars = parseRichText(c.text, {}, true);
    std::string shown;
    for (const StyledChar& ch : chars) shown += static_cast<char>(ch.codepoint);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(stripTags(c.text), c.shown);
    std::vector<float> sizes;
    for (const StyledChar& ch : chars) sizes.push_back(ch.size);
    // A tag shown as text leaves every character at the text's own size.
    EXPECT_EQ(sizes, c.sizes.empty() ? std::vector<float>(chars.size(), 0.0f) : c.sizes);
  }
  // Off: the tags are text.
  EXPECT_EQ(parseRichText("<size=48>a", {}, false).size(), 10u);
}

TEST(RichText, BrokenUtf8ReadsAsReplacementCharacters) {
  auto chars = parseRichText(
      "\xE3\x81"
      "a\xFF\xC3\xA9",
      {}, true);
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[0].codepoint, 0xFFFDu);
  EXPECT_EQ(chars[1].codepoint, U'a');
  EXPECT_EQ(chars[2].codepoint, 0xFFFDu);
  EXPECT_EQ(chars[3].codepoint, U'é');
  auto cut = parseRichText("\xEA\xB0", {}, true);  // a Hangul syllable cut short at the end
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].codepoint, 0xFFFDu);
}

struct ScriptCase {
  const char* name;
  char32_t codepoint;
  HanVariant variant;
  const char* family;
};

class FontFallback : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(FontFallback, EachScriptFindsItsFace) {
  FontLibrary fonts;
  fonts.setHanVariant(GetParam().variant);
  const Glyph* g = fonts.glyph(GetParam().codepoint, 32);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(fonts.faceFamily(g->face), GetParam().family);
  EXPECT_GT(g->atlasRect.width, 0);
  EXPECT_GT(g->advance, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FontFallback,
    ::testing::Values(ScriptCase{"Latin", U'A', HanVariant::Korean, "DejaVu Sans"},
                      ScriptCase{"Vietnamese", U'ệ', HanVariant::Korean, "DejaVu Sans"},
                      ScriptCase{"Hangul", U'한', HanVariant::Korean, "Noto Sans CJK KR"},
                      ScriptCase{"Simplified", U'说', HanVariant::SimplifiedChinese, "Noto Sans CJK SC"},
                      ScriptCase{"Traditional", U'說', HanVariant::TraditionalChinese, "Noto Sans CJK TC"}),
    [](const auto& info) { return std::string(info.param.name); });

class Labels : public UiFixture {
 protected:
  Label* MakeLabel(const std::string& text, float width) {
    GameObject* go = Node("Label", nullptr, {}, {width, 100});
    auto* l = go->AddComponent<Label>();
    l->setFontSize(40);
    l->setText(text);
    return l;
  }
};

TEST_F(Labels, WrappingReportsTheHeightOfEveryLine) {
  Label* one = MakeLabel("Hello", 600);
  ASSERT_EQ(one->lineCount(), 1);
  float lineHeight = one->preferredHeight();
  EXPECT_GT(lineHeight, 40);
  Label* wrapped = MakeLabel("The quick brown fox jumps over the lazy dog again and again", 300);
  EXPECT_GT(wrapped->lineCount(), 2);
  EXPECT_FLOAT_EQ(wrapped->preferredHeight(), lineHeight * wrapped->lineCount());
  EXPECT_GT(wrapped->preferredWidth(), 300);  // unwrapped, one long line
  // Every glyph stays within the width.
  for (const GlyphQuad& q : wrapped->layout().quads) EXPECT_LE(q.position.xMax(), 150.5f);
  // Explicit breaks count; wrapping off keeps one line per break.
  Label* lines = MakeLabel("a\nb\n\nc", 600);
  EXPECT_EQ(lines->lineCount(), 4);
  wrapped->setWrap(false);
  EXPECT_EQ(wrapped->lineCount(), 1);
}

TEST_F(Labels, HanTextBreaksBetweenCharactersAndHangulAtSpaces) {
  Label* han = MakeLabel("這是一段很長的繁體中文句子需要換行顯示", 200);
  EXPECT_GT(han->lineCount(), 2);
  Label* hangul = MakeLabel("다시 시도 하시겠습니까", 200);
  // Three words: no word is cut while a space allows a break.
  EXPECT_GE(hangul->lineCount(), 2);
  size_t glyphs = hangul->layout().quads.size();
  EXPECT_EQ(glyphs, 10u);
}

TEST_F(Labels, AlignmentAndColourSpanReachTheVertices) {
  Label* l = MakeLabel("ab <color=#FF0000>cd</color>", 600);
  l->setAlignment(TextAnchor::MiddleRight);
  const auto& quads = l->layout().quads;
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_NEAR(quads.back().position.xMax(), 300, 4);
  EXPECT_EQ(quads[0].color, (Color32{255, 255, 255, 255}));
  EXPECT_EQ(quads[3].color, (Color32{255, 0, 0, 255}));
  const UiMesh& mesh = l->mesh();
  EXPECT_EQ(mesh.vertices.size(), 16u);
  EXPECT_EQ(mesh.vertices[15].color, (Color32{255, 0, 0, 255}));
}

// The chest opening's title: a larger grade name over the item's name.
TEST_F(Labels, SizeTagsDrawLargerGlyphsOnATallerLine) {
  Label* plain = MakeLabel("E\nS", 600);
  Label* titled = MakeLabel("<size=80>E</size>\nS", 600);
  ASSERT_EQ(titled->lineCount(), 2);
  const auto& p = plain->layout().quads;
  const auto& t = titled->layout().quads;
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(t.size(), 2u);  // no tag text drawn
  EXPECT_NEAR(t[0].position.height / p[0].position.height, 2.0f, 0.15f);
  EXPECT_EQ(t[1].position.height, p[1].position.height);
  // The first line grows by what the larger size needs; the second sits that much lower.
  float grow = titled->preferredHeight() - plain->preferredHeight();
  EXPECT_NEAR(grow, plain->preferredHeight() / 2, 2.0f);
  EXPECT_NEAR(p[1].position.yMin() - t[1].position.yMin(), grow, 1.0f);
  // Sizes on one line share its baseline.
  Label* mixed = MakeLabel("<size=80>E</size>E", 600);
  const auto& m = mixed->layout().quads;
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NEAR(m[0].position.yMin(), m[1].position.yMin(), 1.0f);
  EXPECT_GT(m[0].position.height, m[1].position.height * 1.5f);
  // A tag naming the label's own size lays out exactly as no tag.
  Label* same = MakeLabel("<size=40>Ab</size>\ncd", 600);
  Label* none = MakeLabel("Ab\ncd", 600);
  ASSERT_EQ(same->layout().quads.size(), none->layout().quads.size());
  for (size_t i = 0; i < none->layout().quads.size(); ++i)
    EXPECT_EQ(same->layout().quads[i].position, none->layout().quads[i].position) << i;
  EXPECT_EQ(same->preferredHeight(), none->preferredHeight());
}

TEST_F(Labels, FullAtlasStartsOverAndLabelsLayOutAgain) {
  Label* l = MakeLabel("Atlas", 600);
  l->mesh();
  uint64_t before = ui.fonts().generation();
  ui.fonts().atlas().clear();
  EXPECT_NE(ui.fonts().generation(), before);
  const UiMesh& mesh = l->mesh();  // rebuilt against the fresh atlas
  EXPECT_EQ(mesh.vertices.size(), 20u);
  EXPECT_EQ(l->layout().quads[0].uv.x, 1.0f / ui.fonts().atlas().size());  // first shelf slot again
}

// One label with more large glyphs than the atlas holds: the atlas starts over part way
// through, and the glyphs met before that must not be read from the emptied cache.
TEST(TextLayoutAtlas, TextThatOverflowsTheAtlasLaysOutEveryGlyph) {
  FontLibrary fonts;
  if (!fonts.glyph(U'가', 256)) GTEST_SKIP() << "no Hangul face";
  std::string text;
  const int count = 150;
  for (char32_t c = 0xAC01; c < 0xAC01 + count; ++c) {  // three UTF-8 bytes each
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  TextSettings s;
  s.fontSize = 256;
  s.wrap = false;
  s.rect = {0, 0, 100000, 400};
  uint64_t before = fonts.atlas().generation();
  TextLayoutResult r = layoutText(fonts, text, s);
  EXPECT_NE(fonts.atlas().generation(), before);  // it did start over
  ASSERT_EQ(r.quads.size(), static_cast<size_t>(count));
  for (size_t i = 1; i < r.quads.size(); ++i) EXPECT_GT(r.quads[i].position.x, r.quads[i - 1].position.x);
}

}  // namespace
}  // namespace engine::ui::test
