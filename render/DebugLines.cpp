/*
 * Passes lines and circles to the view registered on the scene's services, if there is one.
 */
#include "render/DebugLines.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"

using namespace engine;

void DebugLines::Line(const Scene& scene, Vector3 from, Vector3 to, Color color) {
  if (DebugLines* view = scene.services().get<DebugLines>()) view->add(from, to, color);
}

void DebugLines::Circle(const Scene& scene, Vector3 centre, float radius, Color color) {
  DebugLines* view = scene.services().get<DebugLines>();
  if (!view) return;
  auto at = [&](int i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / kCircleSegments;
    return centre + Vector3(std::cos(a), 0, std::sin(a)) * radius;
  };
  // The last segment ends at at(32), a full turn, which closes the ring on its start to within
  // float rounding.
  for (int i = 0; i < kCircleSegments; ++i) view->add(at(i), at(i + 1), color);
}
