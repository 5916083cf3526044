#pragma once
// Lays out a label's text: UTF-8 decoding, <color> tags, line breaks, wrapping, alignment.
//
//   TextSettings s{.fontSize = 32, .rect = label->rect(), .wrap = true};
//   TextLayoutResult r = layoutText(fonts, "Hello <color=#FF0000>red</color>", s);
//   r.quads;                               // one per visible glyph, local units
//   r.preferredHeight;                     // height of the wrapped lines
//
// Tags: <color=#RRGGBB> and <color=#RRGGBBAA>, closed by </color>, and <size=N> (N in the
// units of fontSize), closed by </size>; any letter case, values may be quoted; a tag that
// does not parse is shown as text. A line is as tall as its largest text. Lines break at
// "\n", after blanks, and beside Han and kana characters; a word longer than a line breaks
// where it must.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"

namespace engine::ui {

class FontLibrary;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// The anchors by the names templates use, for FieldReader::choice.
inline constexpr std::pair<std::string_view, TextAnchor> kTextAnchorNames[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};

struct TextSettings {
  float fontSize = 24;
  float rasterScale = 1;  // screen pixels per local unit: glyphs are drawn at this resolution
  Color color = Color::white();
  Rect rect;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;  // drop lines that do not fit the rect's height
  bool richText = true;
  float lineSpacing = 1;
};

struct GlyphQuad {
  Rect position;  // local units
  Rect uv;        // of the atlas page
  Color32 color;
  int page = 0;
};

struct TextLayoutResult {
  std::vector<GlyphQuad> quads;
  int lineCount = 0;
  float preferredWidth = 0;   // widest line, unwrapped
  float preferredHeight = 0;  // all lines as wrapped to the rect's width
};

// Code points with their colours and sizes; tags are read when richText is on.
struct StyledChar {
  char32_t codepoint;
  Color32 color;
  float size = 0;  // from a <size> tag; 0: the text's own size
};
std::vector<StyledChar> parseRichText(std::string_view utf8, Color32 base, bool richText);
// The text without its tags.
std::string stripTags(std::string_view utf8);

TextLayoutResult layoutText(FontLibrary& fonts, std::string_view utf8, const TextSettings& settings);

}  // namespace engine::ui
