#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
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

// A <color=...> tag at `at`: its colour and length.
bool readColorTag(std::string_view s, size_t at, Color32& out, size_t& length) {
  if (!startsWithNoCase(s, at, "<color=")) return false;
  size_t close = s.find('>', at);
  if (close == std::string_view::npos) return false;
  std::string_view value = s.substr(at + 7, close - at - 7);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (value.empty() || value[0] != '#') return false;
  auto c = Color::FromHtml(value);
  if (!c) return false;
  out = c->toColor32();
  length = close - at + 1;
  return true;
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
  std::vector<Color32> stack{base};
  size_t i = 0;
  while (i < s.size()) {
    if (richText && s[i] == '<') {
      Color32 c;
      size_t len = 0;
      if (readColorTag(s, i, c, len)) {
        stack.push_back(c);
        i += len;
        continue;
      }
      if (startsWithNoCase(s, i, "</color>")) {
        if (stack.size() > 1) stack.pop_back();
        i += 8;
        continue;
      }
    }
    char32_t cp = decode(s, i);
    out.push_back({cp, stack.back()});
  }
  return out;
}

std::string stripTags(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    Color32 c;
    size_t len = 0;
    if (s[i] == '<' && readColorTag(s, i, c, len)) {
      i += len;
      continue;
    }
    if (s[i] == '<' && startsWithNoCase(s, i, "</color>")) {
      i += 8;
      continue;
    }
    out += s[i++];
  }
  return out;
}

namespace {

struct Placed {
  // A copy: the atlas may start over while a long text is gathered, emptying the glyph cache.
  std::optional<Glyph> glyph;  // none: nothing drawn (missing glyph, line break)
  float advance;
  char32_t codepoint;
  Color32 color;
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
  float scale = s.rasterScale > 0 && std::isfinite(s.rasterScale) ? s.rasterScale : 1.0f;
  int pixelSize = std::clamp(static_cast<int>(std::lround(s.fontSize * scale)), 1, 256);
  // The size actually drawn may differ from fontSize * scale after rounding and clamping.
  float toLocal = s.fontSize > 0 ? s.fontSize / static_cast<float>(pixelSize) : 1.0f / scale;

  std::vector<StyledChar> chars = parseRichText(utf8, s.color.toColor32(), s.richText);
  std::vector<Placed> placed;
  placed.reserve(chars.size());
  for (const StyledChar& ch : chars) {
    if (ch.codepoint == '\r') continue;
    const Glyph* g = ch.codepoint == '\n' ? nullptr : fonts.glyph(ch.codepoint, pixelSize);
    placed.push_back({g ? std::optional<Glyph>(*g) : std::nullopt, g ? g->advance * toLocal : 0.0f,
                      ch.codepoint, ch.color});
  }
  LineMetrics m = fonts.lineMetrics(pixelSize);
  float lineHeight = m.lineHeight * toLocal * s.lineSpacing;
  float ascender = m.ascender * toLocal;

  for (const Line& l : breakLines(placed, false, 0))
    result.preferredWidth = std::max(result.preferredWidth, l.width);
  std::vector<Line> lines = breakLines(placed, s.wrap, s.rect.width);
  result.lineCount = static_cast<int>(lines.size());
  result.preferredHeight = lineHeight * static_cast<float>(lines.size());

  int a = static_cast<int>(s.alignment);
  float hAlign = (a % 3) * 0.5f;
  float vAlign = (a / 3) * 0.5f;
  float top = s.rect.yMax() - (s.rect.height - result.preferredHeight) * vAlign;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float baseline = top - ascender - lineHeight * static_cast<float>(li);
    if (s.truncate && top - lineHeight * static_cast<float>(li + 1) < s.rect.yMin() - 0.01f) break;
    float pen = s.rect.xMin() + (s.rect.width - l.width) * hAlign;
    for (size_t k = l.begin; k < l.end; ++k) {
      const Placed& p = placed[k];
      if (p.glyph && p.glyph->atlasRect.width > 0) {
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
