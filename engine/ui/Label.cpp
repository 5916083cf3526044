/*
 * Draws text by laying it out into glyph quads and copying those into the graphic's mesh. layout()
 * caches its result together with the rectangle, scale, colour and font generation it was made
 * for, and redoes the work when one of them differs or changed() has cleared the valid flag.
 * contentChanged() carries scale and font changes over to Graphic::mesh(), which would not notice
 * them by itself. Measurements and drawing share the one cached layout.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Label::changed() {
  // Both caches have to go: the layout, and the vertices copied from it.
  layoutValid_ = false;
  SetVerticesDirty();
}

void Label::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  changed();
}
void Label::setFontSize(float s) {
  // Zero, negative and non-finite sizes become 1, so the layout is not given an unusable size.
  fontSize_ = std::isfinite(s) && s > 0 ? s : 1.0f;
  changed();
}
void Label::setAlignment(TextAnchor a) {
  alignment_ = a;
  changed();
}
void Label::setWrap(bool w) {
  wrap_ = w;
  changed();
}
void Label::setTruncate(bool t) {
  truncate_ = t;
  changed();
}
void Label::setRichText(bool r) {
  richText_ = r;
  changed();
}
void Label::setLineSpacing(float s) {
  lineSpacing_ = s;
  changed();
}

float Label::rasterScale() const {
  // Zero until the first batching; until then the root canvas's scale factor stands in, or 1
  // without a canvas.
  if (screenScale() > 0) return screenScale();
  Canvas* c = canvas();
  Canvas* root = c ? c->rootCanvas() : nullptr;
  return root ? root->scaleFactor() : 1.0f;
}

const TextLayoutResult& Label::layout() {
  UiSystem* ui = UiSystem::of(*this);
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect();
  float scale = rasterScale();
  // Colour is stored in the quads. setColor() and setTint() only mark vertices dirty, so the
  // comparison below is what makes a new colour lay the text out again.
  Color c = color() * tint();
  if (!ui) {
    layout_ = {};
    return layout_;
  }
  // Read before laying out, so that a change of generation during layoutText() can be detected
  // afterwards.
  uint64_t fonts = ui->fonts().generation();
  if (layoutValid_ && r == layoutRect_ && scale == layoutScale_ && fonts == layoutFonts_ && c == layoutColor_)
    return layout_;
  TextSettings s{.fontSize = fontSize_,
                 .rasterScale = scale,
                 .color = c,
                 .rect = r,
                 .alignment = alignment_,
                 .wrap = wrap_,
                 .truncate = truncate_,
                 .richText = richText_,
                 .lineSpacing = lineSpacing_};
  layout_ = layoutText(ui->fonts(), text_, s);
  // Laying out may have started the atlas over; then this layout is stale too.
  layoutValid_ = ui->fonts().generation() == fonts;
  layoutRect_ = r;
  layoutScale_ = scale;
  layoutFonts_ = ui->fonts().generation();
  layoutColor_ = c;
  return layout_;
}

bool Label::contentChanged() {
  UiSystem* ui = UiSystem::of(*this);
  // An invalid layout counts as changed, so text whose fonts moved on during layout is rebuilt at
  // the next mesh() call.
  return !layoutValid_ || rasterScale() != layoutScale_ || (ui && ui->fonts().generation() != layoutFonts_);
}

// These may run a full layout, and they measure at the rectangle's current size: set the width
// before asking for a wrapped height.
float Label::preferredWidth() { return layout().preferredWidth; }
float Label::preferredHeight() { return layout().preferredHeight; }
int Label::lineCount() { return layout().lineCount; }

std::shared_ptr<Texture> Label::mainTexture() const {
  UiSystem* ui = UiSystem::of(*this);
  return ui ? std::shared_ptr<Texture>(ui->fonts().atlas().texture()) : nullptr;
}

std::shared_ptr<Texture> Label::sectionTexture(int page) const {
  UiSystem* ui = UiSystem::of(*this);
  return ui ? std::shared_ptr<Texture>(ui->fonts().atlas().texture(page)) : nullptr;
}

void Label::addGlyph(UiMesh& mesh, const GlyphQuad& q) {
  const Rect& p = q.position;
  const Rect& u = q.uv;
  mesh.addQuad({UiVertex{{p.xMin(), p.yMin(), 0}, {0, 0, -1}, {u.xMin(), u.yMin()}, q.color},
                UiVertex{{p.xMin(), p.yMax(), 0}, {0, 0, -1}, {u.xMin(), u.yMax()}, q.color},
                UiVertex{{p.xMax(), p.yMax(), 0}, {0, 0, -1}, {u.xMax(), u.yMax()}, q.color},
                UiVertex{{p.xMax(), p.yMin(), 0}, {0, 0, -1}, {u.xMax(), u.yMin()}, q.color}});
}

void Label::OnPopulateMesh(UiMesh& mesh) {
  const std::vector<GlyphQuad>& quads = layout().quads;
  int lastPage = 0;
  for (const GlyphQuad& q : quads) lastPage = std::max(lastPage, q.page);
  // With every glyph on page 0 no sections are made; mainTexture() already returns that page.
  if (lastPage == 0) {
    for (const GlyphQuad& q : quads) addGlyph(mesh, q);
    return;
  }
  // Glyphs of one label do not overlap, so they may go page by page, a section each.
  for (int page = 0; page <= lastPage; ++page) {
    size_t before = mesh.indices.size();
    for (const GlyphQuad& q : quads)
      if (q.page == page) addGlyph(mesh, q);
    // Pages this label does not use get no section. The section carries the page number, which
    // sectionTexture() takes to find the texture.
    if (mesh.indices.size() > before) mesh.endSection(page);
  }
}

void Label::readFields(const FieldReader& f) {
  Graphic::readFields(f);
  text_ = f.text("text", text_);
  setFontSize(f.number("fontSize", fontSize_));
  alignment_ = f.choice("alignment", kTextAnchorNames, alignment_);
  wrap_ = f.boolean("wrap", wrap_);
  truncate_ = f.boolean("truncate", truncate_);
  richText_ = f.boolean("richText", richText_);
  lineSpacing_ = f.number("lineSpacing", lineSpacing_);
  // Covers the fields written directly above, which bypassed their setters.
  changed();
}

}  // namespace engine::ui
