#pragma once
// The base of everything a canvas draws: a colour, a texture, and vertices for its rectangle.
//
//   class Star : public Graphic {
//     void OnPopulateMesh(UiMesh& mesh) override { ... }   // local units, relative to the pivot
//   };
//   graphic->setColor(Color::red());       // marks the vertices dirty
//   graphic->raycastTarget = false;        // the event system looks through it
//
// The canvas asks for mesh() every frame; it is rebuilt only when marked dirty or when the
// rectangle changed size. A graphic needs a RectTransform and makes one when it wakes.

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiMesh.h"

namespace engine {
class Texture;
class Material;
}  // namespace engine

namespace engine::ui {

class RectTransform;
class Canvas;

class Graphic : public engine::Component {
 public:
  bool raycastTarget = true;
  // Drawn with this material instead of the UI default (its "_BaseMap" is set per batch).
  std::shared_ptr<Material> material;

  Color color() const { return color_; }
  void setColor(Color c) {
    color_ = c;
    SetVerticesDirty();
  }
  // A multiplier set by widgets (pressed, disabled) on top of the colour.
  Color tint() const { return tint_; }
  void setTint(Color c) {
    tint_ = c;
    SetVerticesDirty();
  }

  RectTransform* rectTransform() const;
  // The canvas this graphic is drawn on (the nearest one above it).
  Canvas* canvas() const;
  // None: the white texture.
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  // The texture of a mesh section (UiMeshSection::texture); a label's glyphs may sit on
  // several atlas pages.
  virtual std::shared_ptr<Texture> sectionTexture(int) const { return mainTexture(); }

  void SetVerticesDirty() { dirty_ = true; }
  bool verticesDirty() const { return dirty_; }
  // Local vertices, rebuilt first when needed.
  const UiMesh& mesh();

  // Whether a point of the local rectangle counts as a hit (beyond being inside it).
  virtual bool IsRaycastLocationValid(Vector2) const { return true; }

  void Awake() override;
  void readFields(const FieldReader& fields) override;

  // Screen pixels per local unit of its canvas, as the last batching saw it (0: not yet).
  float screenScale() const { return screenScale_; }

 protected:
  bool wantsFrameCalls() const override { return false; }
  // True when something besides the setters changed the vertices (fonts, screen scale).
  virtual bool contentChanged() { return false; }
  // Fills local vertices; the default is one quad over the rectangle.
  virtual void OnPopulateMesh(UiMesh& mesh);
  Color32 vertexColor() const { return (color_ * tint_).toColor32(); }

 private:
  friend class UiDrawList;
  float screenScale_ = 0;
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool dirty_ = true;
  Vector2 builtSize_{-1, -1};
  UiMesh mesh_;
};

}  // namespace engine::ui
