/*
 * Finds the faces through fontconfig, opens them with FreeType and renders glyphs into the atlas
 * as they are asked for. Methods that need faces call open() first, which does its work once. A
 * glyph not in the cache is sought face by face in fallbackOrder, and the outcome is stored.
 * Cached rectangles point into atlas pages, so the cache has to be emptied whenever the atlas is
 * cleared.
 */
#include "engine/ui/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ui {

// Owns one FreeType face. pixelSize is the size last set on it, which lets select() skip repeated
// calls.
struct FontLibrary::Face {
  std::string family;
  FT_Face face = nullptr;
  int pixelSize = 0;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// The families in face order; the CJK ones follow HanVariant's order.
const char* const kFamilies[] = {"DejaVu Sans", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC"};

// Asks fontconfig for a family; nothing when the best match is some other family.
bool findFont(const char* family, std::string& file, int& index) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* got = nullptr;
  FcChar8* path = nullptr;
  bool ok = false;
  if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    // A family list may name the face in several languages; any entry may be the one asked for.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &got) == FcResultMatch; ++i)
      if (std::string(reinterpret_cast<const char*>(got)) == family) ok = true;
    // The strings belong to the match, so the path is copied before the match is destroyed.
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  FcPatternDestroy(match);
  return ok;
}

}  // namespace

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
  // Faces go first: FT_Done_FreeType also frees the faces still open, and Face's destructor would
  // then release them a second time.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void FontLibrary::open() {
  if (opened_) return;
  // Set before the attempt, so a failed start is logged once and not tried again.
  opened_ = true;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    log::error("FreeType could not start; labels draw no text");
    return;
  }
  library_ = lib;
  for (const char* family : kFamilies) {
    auto f = std::make_unique<Face>();
    f->family = family;
    std::string file;
    int index = 0;
    if (!findFont(family, file, index)) {
      log::warning("Font '", family, "' is not installed; its scripts fall back further");
    } else if (FT_New_Face(lib, file.c_str(), index, &f->face) != 0) {
      log::warning("Font '", family, "' could not be opened");
      f->face = nullptr;
    }
    // A font that did not open still takes its slot, because fallbackOrder names faces by their
    // position in kFamilies. Users of faces_ therefore check face for null.
    faces_.push_back(std::move(f));
  }
}

int FontLibrary::faceCount() {
  open();
  // Counts slots, including those of fonts that did not open.
  return static_cast<int>(faces_.size());
}

std::string FontLibrary::faceFamily(int face) {
  open();
  return face >= 0 && face < static_cast<int>(faces_.size()) && faces_[face]->face ? faces_[face]->family
                                                                                   : "";
}

void FontLibrary::setHanVariant(HanVariant v) {
  if (v == variant_) return;
  variant_ = v;
  // The same codepoint may now come from another face, so text already laid out has to be done
  // again.
  ++generation_;
}

std::vector<int> FontLibrary::fallbackOrder() const {
  // The numbers are positions in kFamilies, and a change to that list must be matched here. Slot 0
  // leads in every order; the variant only rearranges the CJK faces.
  switch (variant_) {
    case HanVariant::Korean: return {0, 1, 2, 3};
    case HanVariant::SimplifiedChinese: return {0, 2, 3, 1};
    case HanVariant::TraditionalChinese: return {0, 3, 2, 1};
  }
  return {0, 1, 2, 3};
}

void FontLibrary::select(Face& f, int pixelSize) {
  if (f.pixelSize == pixelSize) return;
  FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
  f.pixelSize = pixelSize;
}

const Glyph* FontLibrary::glyph(char32_t codepoint, int pixelSize) {
  open();
  pixelSize = std::clamp(pixelSize, 1, 256);
  // Catches a clear made from outside through atlas(), after which the cached rectangles name
  // pixels that no longer hold their glyphs.
  if (cachedAtlasClears_ != atlas_.clears()) {  // a page that grew keeps its glyphs
    glyphs_.clear();
    cachedAtlasClears_ = atlas_.clears();
  }
  uint64_t key =
      (static_cast<uint64_t>(variant_) << 40) | (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
  // Failures are cached too: an entry whose face is -1 answers nullptr without searching the faces
  // again.
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.face < 0 ? nullptr : &it->second;
  Glyph g;
  for (int fi : fallbackOrder()) {
    if (fi >= static_cast<int>(faces_.size()) || !faces_[fi]->face) continue;
    Face& f = *faces_[fi];
    FT_UInt index = FT_Get_Char_Index(f.face, codepoint);
    // Index 0 is FreeType's missing-glyph shape; moving on lets a later face supply the character.
    if (index == 0) continue;
    select(f, pixelSize);
    if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
    FT_GlyphSlot slot = f.face->glyph;
    // The slot is overwritten by the face's next load, so the bitmap has to be copied into the
    // atlas before then.
    const FT_Bitmap& bm = slot->bitmap;
    g.face = fi;
    g.bearingX = static_cast<float>(slot->bitmap_left);
    g.bearingY = static_cast<float>(slot->bitmap_top);
    // The unhinted advance scales linearly, so a line measures the same at any size.
    g.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    // Blanks such as the space have no bitmap; they keep their advance and an empty rectangle.
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      auto at = atlas_.add(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch);
      if (!at) {
        // Every page full: start over; labels see the new generation and lay out again.
        log::warning("Glyph atlas full; starting it over");
        atlas_.clear();
        // This destroys the Glyph objects returned earlier, so callers must not keep those
        // pointers once the generation has changed.
        glyphs_.clear();
        // Brought up to date here, or the next call would take this clear for a new one and drop
        // the glyph being added.
        cachedAtlasClears_ = atlas_.clears();
        at = atlas_.add(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch);
      }
      if (at) {
        g.atlasRect = at->rect;
        g.page = at->page;
      }
    }
    break;
  }
  // Map nodes do not move, so the pointer returned stays good until the cache is emptied.
  auto [it, inserted] = glyphs_.emplace(key, g);
  return it->second.face < 0 ? nullptr : &it->second;
}

LineMetrics FontLibrary::lineMetrics(int pixelSize) {
  open();
  pixelSize = std::clamp(pixelSize, 1, 256);
  if (auto it = lines_.find(pixelSize); it != lines_.end()) return it->second;
  LineMetrics m;
  // The first open face in slot order decides, whatever the variant, so line height does not
  // change with it and the cached values need no reset.
  for (auto& f : faces_) {
    if (!f->face) continue;
    select(*f, pixelSize);
    const FT_Size_Metrics& sm = f->face->size->metrics;
    // Size metrics are in 1/64 pixel: 1216 becomes 19.
    m.ascender = static_cast<float>(sm.ascender) / 64.0f;
    m.descender = static_cast<float>(sm.descender) / 64.0f;
    m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    break;
  }
  if (m.lineHeight <= 0) {  // no face at all: keep layout sensible
    // At 20 pixels this gives 16 above the baseline, 4 below it and a line of 20.
    m.ascender = pixelSize * 0.8f;
    m.descender = -pixelSize * 0.2f;
    m.lineHeight = static_cast<float>(pixelSize);
  }
  lines_[pixelSize] = m;
  return m;
}

}  // namespace engine::ui
