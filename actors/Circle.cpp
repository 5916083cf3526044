/*
 * Lays a ring of points level with its centre and passes them to a line renderer, which is found
 * on the game object or added when first needed. The ring is computed only inside refresh(), so a
 * later change of radius or width shows after the next call.
 */
#include "actors/Circle.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

void Circle::Start() {
  ensureLine();
  refresh(engine::Vector3::zero());
}

void Circle::ensureLine() {
  if (lineRenderer) return;
  engine::GameObject* go = gameObject();
  if (!go) return;
  engine::LineRenderer* line = go->GetComponent<engine::LineRenderer>();
  if (!line) line = go->AddComponent<engine::LineRenderer>();
  lineRenderer = engine::Handle<engine::LineRenderer>(line);
}

void Circle::refresh(engine::Vector3 position) {
  ensureLine();
  engine::LineRenderer* line = lineRenderer.get();
  if (!line) return;
  std::array<engine::Vector3, kPoints> points;
  for (int i = 0; i < kPoints; ++i) {
    // At i = 18 the angle is 90 degrees and the point lies at -z; i = 72 lands on point 0 again.
    const float a = static_cast<float>(i) * kStepDegrees * engine::Mathf::Deg2Rad;
    points[static_cast<size_t>(i)] =
        engine::Vector3(position.x - radius * std::cos(a), position.y, position.z - radius * std::sin(a));
  }
  line->setPositionCount(kPoints);
  line->SetPositions(points);
  line->startWidth = width;
  line->endWidth = width;
}
