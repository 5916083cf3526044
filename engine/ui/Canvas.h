#pragma once
// A canvas: the root of a UI tree, drawn as batched quads through a camera.
//
//   GameObject* root = scene.CreateObject("uiroot");
//   root->layer = Layers::UI;
//   auto* canvas = root->AddComponent<Canvas>();
//   canvas->setWorldCamera(uiCamera);        // placed in front of it, filling its view
//   // nodes below: RectTransform::ensure(child), Image, Label, Button...
//   auto* nested = popup->AddComponent<Canvas>();
//   nested->overrideSorting = true;
//   nested->setSortingOrder(2);              // drawn above order 0, whatever the hierarchy
//
// A root canvas in ScreenSpaceCamera mode is sized to the screen through its reference
// resolution (1080 x 1920 portrait by default; matchWidthOrHeight 0 follows the width,
// 1 the height) and placed planeDistance in front of its camera. Without a camera it maps
// canvas units straight to screen pixels (hit tests work; nothing is drawn). A WorldSpace
// canvas keeps its own transform and size. Canvases sign on with their scene's UiSystem when enabled
// (or when the system is made, if it comes later).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UiMesh.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class Camera;
class Texture;
}  // namespace engine

namespace engine::ui {

enum class RenderMode { ScreenSpaceCamera, WorldSpace };

// One canvas's vertices in its own local space, split where the texture or material changes.
// How a batch uses the stencil, for masks by a graphic. Levels count the masks around a
// graphic: a mask's graphic raises its area from its own level by one, the children draw
// where the level is theirs, and the graphic is drawn again afterwards to lower it back.
enum class StencilPass : uint8_t {
  None,         // no mask around
  Test,         // draws where the stencil equals the level
  Write,        // a mask's graphic: drawn, and raises the level where it covers
  WriteHidden,  // the same without colour (showMaskGraphic off)
  Pop,          // the mask's graphic again, no colour: lowers the level back
};

struct CanvasBatch {
  struct Part {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Material> material;  // none: the UI default
    StencilPass stencilPass = StencilPass::None;
    uint8_t stencilLevel = 0;  // the level tested (for Pop: the mask's raised level)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    friend bool operator==(const Part&, const Part&) = default;
  };
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Part> parts;
  void Clear() {
    vertices.clear();
    indices.clear();
    parts.clear();
  }
  friend bool operator==(const CanvasBatch&, const CanvasBatch&) = default;
};

// The renderer of a canvas's batched mesh, made by the UiSystem on the canvas's object.
// A live copy of the object gets an empty one, which the copied canvas then adopts.
class CanvasMeshRenderer : public engine::MeshRenderer {
 public:
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<CanvasMeshRenderer>(); }
};

class Canvas : public engine::Component {
 public:
  Canvas() = default;
  Canvas(const Canvas& other);
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Canvas>(*this); }

  RenderMode renderMode = RenderMode::ScreenSpaceCamera;
  float planeDistance = 100;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  bool overrideSorting = false;
  int sortingLayer = 0;
  // Screen pixels per unit for the glyphs of a world-space canvas.
  float worldRasterScale = 1;

  Camera* worldCamera() const { return camera_.get(); }
  void setWorldCamera(Camera* c) { camera_ = c; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Screen pixels per canvas unit (1 until the first layout pass).
  float scaleFactor() const;
  // The order it draws with: its own when root or overriding, else its parent canvas's.
  int effectiveSortingOrder() const;
  // True when it draws its own batch (root, or overriding its parent's sorting).
  bool drawsOwnBatch() const { return isRootCanvas() || overrideSorting; }

  const CanvasBatch& batch() const { return batch_; }
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void readFields(const FieldReader& fields) override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  friend class UiSystem;
  friend class UiBatcher;
  Canvas* parentCanvas() const;

  Handle<Camera> camera_;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1;
  CanvasBatch batch_;
  CanvasBatch previous_;  // the batch in the mesh; swapped with batch_ to keep both buffers
  bool uploaded_ = false;
  std::shared_ptr<Mesh> mesh_;
  Handle<CanvasMeshRenderer> renderer_;
};

}  // namespace engine::ui
