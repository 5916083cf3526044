#pragma once
// A texture drawn as one quad over the rectangle (video frames, render targets, photos).
//
//   auto* raw = go->AddComponent<RawImage>();
//   raw->setTexture(target);              // any texture, render textures included
//   raw->setUvRect({0, 0, 0.5f, 1});      // a part of it

#include <memory>

#include "engine/core/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class RawImage : public Graphic {
 public:
  ENGINE_CLONEABLE(RawImage)

  std::shared_ptr<Texture> texture() const { return texture_; }
  void setTexture(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    SetVerticesDirty();
  }
  Rect uvRect() const { return uvRect_; }
  void setUvRect(Rect r) {
    uvRect_ = r;
    SetVerticesDirty();
  }
  std::shared_ptr<Texture> mainTexture() const override { return texture_; }
  void readFields(const FieldReader& fields) override;

 protected:
  void OnPopulateMesh(UiMesh& mesh) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
