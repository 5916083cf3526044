/*
 * Answers where a canvas stands among nested canvases and ties it to its scene's UiSystem. Root,
 * scale and sorting order are worked out by walking up the parents at each call, so reparenting or
 * disabling a canvas shows at once. A copy takes the settings but no batch or renderer, and Awake
 * supplies the latter.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

// A copy draws its own mesh; it never shares the original's.
Canvas::Canvas(const Canvas& o)
    : Component(o),
      renderMode(o.renderMode),
      planeDistance(o.planeDistance),
      referenceResolution(o.referenceResolution),
      matchWidthOrHeight(o.matchWidthOrHeight),
      overrideSorting(o.overrideSorting),
      sortingLayer(o.sortingLayer),
      worldRasterScale(o.worldRasterScale),
      camera_(o.camera_),
      sortingOrder_(o.sortingOrder_),
      scaleFactor_(o.scaleFactor_) {}

// Starts above its own object and passes over disabled canvases, so a canvas whose ancestors are
// all disabled counts as a root.
Canvas* Canvas::parentCanvas() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  for (; p; p = p->parent())
    if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = c->parentCanvas()) c = p;
  return const_cast<Canvas*>(c);
}

// The root decides for the whole tree; a nested canvas's own renderMode and worldRasterScale are
// not read here.
float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root->renderMode == RenderMode::WorldSpace ? root->worldRasterScale : root->scaleFactor_;
}

// Climbs to the nearest canvas that draws its own batch: a plain canvas inside an overriding one
// of order 2 gets 2, even if the root has 0.
int Canvas::effectiveSortingOrder() const {
  if (drawsOwnBatch()) return sortingOrder_;
  Canvas* p = parentCanvas();
  return p ? p->effectiveSortingOrder() : sortingOrder_;
}

void Canvas::Awake() {
  RectTransform::ensure(gameObject());
  // Made now so the renderer sees it from the first frame on.
  auto* existing = gameObject()->GetComponent<CanvasMeshRenderer>();
  // Adopting a renderer already on the object, as on a copied one, avoids adding a second.
  renderer_ = existing ? existing : gameObject()->AddComponent<CanvasMeshRenderer>();
}

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::of(*this)) ui->registerCanvas(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::of(*this)) ui->unregisterCanvas(this);
}

// Each current value is passed as the fallback for its own field.
void Canvas::readFields(const FieldReader& f) {
  renderMode =
      f.choice("renderMode",
               {{"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}, {"WorldSpace", RenderMode::WorldSpace}},
               renderMode);
  planeDistance = f.number("planeDistance", planeDistance);
  referenceResolution = f.vector2("referenceResolution", referenceResolution);
  matchWidthOrHeight = f.number("matchWidthOrHeight", matchWidthOrHeight);
  overrideSorting = f.boolean("overrideSorting", overrideSorting);
  sortingOrder_ = f.integer("sortingOrder", sortingOrder_);
  sortingLayer = f.integer("sortingLayer", sortingLayer);
  worldRasterScale = f.number("worldRasterScale", worldRasterScale);
}

}  // namespace engine::ui
