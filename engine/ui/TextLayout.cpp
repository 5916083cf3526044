#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/ui/FontLibrary.h"

namespace engine::ui {
namespace {

// One code point from s at i (advancing i); broken bytes read as U+FFFD.
char32_t decode(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  if (extra > 0 && i + extra >= s.size()) {
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 0x2) {
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

bool startsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (size_t k = 0; k < prefix.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(s[at + k])) != prefix[k]) return false;
  return true;
}

struct Tag {
  enum Kind { Color, EndColor, Size, EndSize } kind;
  size_t length;
  Color32 color;
  float size = 0;
};

// The value of a <name=value> tag at `at`, quotes taken off, and the tag's length.
std::optional<std::string_view> tagValue(std::string_view s, size_t at, std::string_view open,
                                         size_t& length) {
  if (!startsWithNoCase(s, at, open)) return std::nullopt;
  size_t close = s.find('>', at);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view value = s.substr(at + open.size(), close - at - open.size());
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  length = close - at + 1;
  return value;
}

// A tag this layout reads at `at`, if one is there and parses.
std::optional<Tag> readTag(std::string_view s, size_t at) {
  if (s[at] != '<') return std::nullopt;
  size_t length = 0;
  if (auto value = tagValue(s, at, "<color=", length)) {
    if (value->empty() || (*value)[0] != '#') return std::nullopt;
    auto c = Color::FromHtml(*value);
    if (!c) return std::nullopt;
    return Tag{Tag::Color, length, c->toColor32()};
  }
  if (auto value = tagValue(s, at, "<size=", length)) {
    float size = 0;
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), size);
    if (error != std::errc() || end != value->data() + value->size() || !std::isfinite(size) || size <= 0)
      return std::nullopt;
    return Tag{Tag::Size, length, {}, size};
  }
  if (startsWithNoCase(s, at, "</color>")) return Tag{Tag::EndColor, 8, {}};
  if (startsWithNoCase(s, at, "</size>")) return Tag{Tag::EndSize, 7, {}};
  return std::nullopt;
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Han, kana and CJK punctuation: a line may break on either side.
bool breaksAround(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace

std::vector<StyledChar> parseRichText(std::string_view s, Color32 base, bool richText) {
  std::vector<StyledChar> out;
  std::vector<Color32> colors{base};
  std::vector<float> sizes{0.0f};
  size_t i = 0;
  while (i < s.size()) {
    if (auto tag = richText ? readTag(s, i) : std::nullopt) {
      switch (tag->kind) {
        case Tag::Color: colors.push_back(tag->color); break;
        case Tag::EndColor:
          if (colors.size() > 1) colors.pop_back();
          break;
        case Tag::Size: sizes.push_back(tag->size); break;
        case Tag::EndSize:
          if (sizes.size() > 1) sizes.pop_back();
          break;
      }
      i += tag->length;
      continue;
    }
    char32_t cp = decode(s, i);
    out.push_back({cp, colors.back(), sizes.back()});
  }
  return out;
}

std::string stripTags(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (auto tag = readTag(s, i)) {
      i += tag->length;
      continue;
    }
    out += s[i++];
  }
  return out;
}

namespace {

// One text size: the pixel size its glyphs are drawn at and local units per pixel.
struct Scale {
  float size;
  int pixelSize;
  float toLocal;
};

Scale scaleOf(float size, float rasterScale) {
  int pixelSize = std::clamp(static_cast<int>(std::lround(size * rasterScale)), 1, 256);
  // The size actually drawn may differ from size * rasterScale after rounding and clamping.
  float toLocal = size > 0 ? size / static_cast<float>(pixelSize) : 1.0f / rasterScale;
  return {size, pixelSize, toLocal};
}

struct Placed {
  // A copy: the atlas may start over while a long text is gathered, emptying the glyph cache.
  std::optional<Glyph> glyph;  // none: nothing drawn (missing glyph, line break)
  float advance;
  char32_t codepoint;
  Color32 color;
  const Scale* scale;
};

struct Line {
  size_t begin, end;  // glyph indices
  float width;        // without trailing blanks
};

float widthOf(const std::vector<Placed>& g, size_t begin, size_t end) {
  while (end > begin && isBlank(g[end - 1].codepoint)) --end;
  float w = 0;
  for (size_t k = begin; k < end; ++k) w += g[k].advance;
  return w;
}

std::vector<Line> breakLines(const std::vector<Placed>& g, bool wrap, float maxWidth) {
  std::vector<Line> lines;
  size_t begin = 0;
  size_t lastBreak = 0;  // a line may end before this index
  float x = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    char32_t c = g[i].codepoint;
    if (c == '\n') {
      lines.push_back({begin, i, widthOf(g, begin, i)});
      begin = lastBreak = i + 1;
      x = 0;
      continue;
    }
    if (breaksAround(c) && i > begin) lastBreak = i;
    if (wrap && !isBlank(c) && i > begin && x + g[i].advance > maxWidth + 0.01f) {
      size_t cut = lastBreak > begin ? lastBreak : i;
      lines.push_back({begin, cut, widthOf(g, begin, cut)});
      begin = cut;
      while (begin < g.size() && isBlank(g[begin].codepoint)) ++begin;
      lastBreak = begin;
      x = 0;
      for (size_t k = begin; k < i; ++k) x += g[k].advance;
      if (begin > i) {
        i = begin - 1;
        continue;
      }
    }
    x += g[i].advance;
    if (isBlank(c) || breaksAround(c)) lastBreak = i + 1;
  }
  if (begin < g.size() || lines.empty() || (!g.empty() && g.back().codepoint == '\n'))
    lines.push_back({begin, g.size(), widthOf(g, begin, g.size())});
  return lines;
}

}  // namespace

TextLayoutResult layoutText(FontLibrary& fonts, std::string_view utf8, const TextSettings& s) {
  TextLayoutResult result;
  if (utf8.empty()) return result;
  float rasterScale = s.rasterScale > 0 && std::isfinite(s.rasterScale) ? s.rasterScale : 1.0f;

  std::vector<StyledChar> chars = parseRichText(utf8, s.color.toColor32(), s.richText);
  // The text's own size first; then each size its tags name, in the order met.
  std::vector<Scale> scales{scaleOf(s.fontSize, rasterScale)};
  auto known = [&](float size) -> const Scale* {
    if (size <= 0) return &scales[0];
    for (const Scale& k : scales)
      if (k.size == size) return &k;
    return nullptr;
  };
  for (const StyledChar& ch : chars)
    if (!known(ch.size)) scales.push_back(scaleOf(ch.size, rasterScale));
  std::vector<Placed> placed;
  placed.reserve(chars.size());
  for (const StyledChar& ch : chars) {
    if (ch.codepoint == '\r') continue;
    const Scale* k = known(ch.size);
    const Glyph* g = ch.codepoint == '\n' ? nullptr : fonts.glyph(ch.codepoint, k->pixelSize);
    placed.push_back({g ? std::optional<Glyph>(*g) : std::nullopt, g ? g->advance * k->toLocal : 0.0f,
                      ch.codepoint, ch.color, k});
  }
  LineMetrics m = fonts.lineMetrics(scales[0].pixelSize);
  float lineHeight = m.lineHeight * scales[0].toLocal * s.lineSpacing;
  float ascender = m.ascender * scales[0].toLocal;

  for (const Line& l : breakLines(placed, false, 0))
    result.preferredWidth = std::max(result.preferredWidth, l.width);
  std::vector<Line> lines = breakLines(placed, s.wrap, s.rect.width);
  result.lineCount = static_cast<int>(lines.size());

  // A line holding other sizes is as tall as its largest: `extra` is what it adds to (or
  // takes from) a line of the text's own size, which keeps one-size text where it always was.
  struct LineBox {
    float ascender;
    float extraBefore;   // added by the lines above
    float extraThrough;  // ... and by this one
  };
  std::vector<LineBox> boxes;
  boxes.reserve(lines.size());
  float extra = 0;
  for (const Line& l : lines) {
    const Scale* tallest = nullptr;
    for (size_t k = l.begin; k < l.end; ++k)
      if (!tallest || placed[k].scale->size > tallest->size) tallest = placed[k].scale;
    // An empty line takes the size of the break that ends it.
    if (!tallest) tallest = l.end < placed.size() ? placed[l.end].scale : &scales[0];
    LineBox box{ascender, extra, extra};
    if (tallest != &scales[0]) {
      LineMetrics lm = fonts.lineMetrics(tallest->pixelSize);
      box.ascender = lm.ascender * tallest->toLocal;
      extra += lm.lineHeight * tallest->toLocal * s.lineSpacing - lineHeight;
      box.extraThrough = extra;
    }
    boxes.push_back(box);
  }
  result.preferredHeight = lineHeight * static_cast<float>(lines.size()) + extra;

  int a = static_cast<int>(s.alignment);
  float hAlign = (a % 3) * 0.5f;
  float vAlign = (a / 3) * 0.5f;
  float top = s.rect.yMax() - (s.rect.height - result.preferredHeight) * vAlign;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    const LineBox& box = boxes[li];
    float baseline = top - box.ascender - (lineHeight * static_cast<float>(li) + box.extraBefore);
    if (s.truncate &&
        top - (lineHeight * static_cast<float>(li + 1) + box.extraThrough) < s.rect.yMin() - 0.01f)
      break;
    float pen = s.rect.xMin() + (s.rect.width - l.width) * hAlign;
    for (size_t k = l.begin; k < l.end; ++k) {
      const Placed& p = placed[k];
      if (p.glyph && p.glyph->atlasRect.width > 0) {
        float toLocal = p.scale->toLocal;
        // Snap to the drawn pixel grid so glyphs stay crisp.
        float x = std::round((pen + p.glyph->bearingX * toLocal) / toLocal) * toLocal;
        float yTop = std::round((baseline + p.glyph->bearingY * toLocal) / toLocal) * toLocal;
        Rect ar = p.glyph->atlasRect;
        Rect pos{x, yTop - ar.height * toLocal, ar.width * toLocal, ar.height * toLocal};
        float atlasSize = static_cast<float>(fonts.atlas().pageSize(p.glyph->page));
        result.quads.push_back(
            {pos,
             {ar.x / atlasSize, ar.y / atlasSize, ar.width / atlasSize, ar.height / atlasSize},
             p.color,
             p.glyph->page});
      }
      pen += p.advance;
    }
  }
  return result;
}

}  // namespace engine::ui
