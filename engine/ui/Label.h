#pragma once
// A text label: UTF-8 text drawn from the system fonts, with colour tags.
//
//   auto* label = go->AddComponent<Label>();
//   label->setText("Try Again");
//   label->setFontSize(40);
//   label->setAlignment(TextAnchor::MiddleCenter);
//   float h = label->preferredHeight();     // the wrapped height at the current width
//
// Needs its scene's UiSystem (for the fonts). Glyphs are drawn at the canvas's screen resolution and
// laid out again when text, size, rectangle or the fonts change.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Label : public Graphic {
 public:
  ENGINE_CLONEABLE(Label)

  const std::string& text() const { return text_; }
  void setText(std::string t);
  float fontSize() const { return fontSize_; }
  void setFontSize(float s);
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a);
  bool wrap() const { return wrap_; }
  void setWrap(bool w);
  bool truncate() const { return truncate_; }
  void setTruncate(bool t);
  bool richText() const { return richText_; }
  void setRichText(bool r);
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s);

  float preferredWidth();
  float preferredHeight();
  int lineCount();
  // The last layout (glyph quads in local units).
  const TextLayoutResult& layout();

  std::shared_ptr<Texture> mainTexture() const override;
  // Atlas page `page`.
  std::shared_ptr<Texture> sectionTexture(int page) const override;
  void readFields(const FieldReader& fields) override;

 protected:
  void OnPopulateMesh(UiMesh& mesh) override;
  bool contentChanged() override;

 private:
  float rasterScale() const;
  void changed();
  static void addGlyph(UiMesh& mesh, const GlyphQuad& q);

  std::string text_;
  float fontSize_ = 24;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  bool truncate_ = false;
  bool richText_ = true;
  float lineSpacing_ = 1;

  TextLayoutResult layout_;
  bool layoutValid_ = false;
  Rect layoutRect_;
  float layoutScale_ = 0;
  uint64_t layoutFonts_ = 0;
  Color layoutColor_;
};

}  // namespace engine::ui
