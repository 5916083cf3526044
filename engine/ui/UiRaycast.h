#pragma once
// Hit tests against the draw list: every raycast target under a screen point, topmost first.
//
//   list.Collect(registry.active());
//   auto hits = UiRaycastAll(list, {540, 960});
//
// A graphic is hit inside its rectangle (and its own shape test), and only where every mask
// around it lets the point through.

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Graphic;

struct RaycastResult {
  Graphic* graphic = nullptr;  // valid during the call that returned it
  GameObject* gameObject = nullptr;
  Camera* camera = nullptr;  // of the hit canvas; none: screen mapping
  Vector3 worldPosition;
  int sortingOrder = 0;
  int depth = 0;  // draw order; larger is drawn later (on top)
};

std::vector<RaycastResult> UiRaycastAll(const UiDrawList& list, Vector2 screenPoint);

}  // namespace engine::ui
