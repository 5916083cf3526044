#pragma once
// A sprite drawn over the rectangle: whole, nine-sliced by the sprite's border, or filled.
//
//   auto* img = go->AddComponent<Image>();
//   img->setSprite(atlas->find("gauge"));
//   img->setType(ImageType::Filled);
//   img->setFillMethod(FillMethod::Horizontal);
//   img->setFillAmount(0.75f);             // kept within [0, 1]
//
// Template fields: "atlas" and "sprite", "imageType" ("Simple", "Sliced", "Filled"), "fillMethod"
// ("Horizontal", "Vertical", "Radial360"), "fillOrigin", "fillClockwise", "fillCenter", "fillAmount".
//
// Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
// 1 right, 2 top, 3 left (sweeping clockwise unless fillClockwise is off).

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  ENGINE_CLONEABLE(Image)

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) {
    sprite_ = std::move(s);
    SetVerticesDirty();
  }
  ImageType type() const { return type_; }
  void setType(ImageType t) {
    type_ = t;
    SetVerticesDirty();
  }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) {
    fillMethod_ = m;
    SetVerticesDirty();
  }
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o) {
    fillOrigin_ = o;
    SetVerticesDirty();
  }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool c) {
    fillClockwise_ = c;
    SetVerticesDirty();
  }
  float fillAmount() const { return fillAmount_; }
  // Values outside [0, 1] are clamped; NaN counts as 0.
  void setFillAmount(float amount);
  bool fillCenter = true;

  // The sprite's size in pixels (the layout's preferred size).
  Vector2 nativeSize() const;
  void SetNativeSize();

  std::shared_ptr<Texture> mainTexture() const override;
  void readFields(const FieldReader& fields) override;

 protected:
  void OnPopulateMesh(UiMesh& mesh) override;

 private:
  void simple(UiMesh& mesh, Rect r, Rect uv);
  void sliced(UiMesh& mesh, Rect r, Rect uv);
  void filledLinear(UiMesh& mesh, Rect r, Rect uv);
  void filledRadial(UiMesh& mesh, Rect r, Rect uv);

  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
