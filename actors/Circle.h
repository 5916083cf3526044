#pragma once
// A flat ring drawn by the object's line renderer: 74 points at 5-degree steps around a
// centre on the ground plane (the last repeats the second, closing the strip), of the
// component's radius and line width. It builds the ring once, at its start, around the
// origin of the world; nothing in play uses it yet.
//
//   auto* ring = marker->AddComponent<Circle>();
//   ring->radius = 1.5f;
//   ring->width = 0.05f;                        // the ring appears at the object's Start

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/particles/LineRenderer.h"

class Circle : public engine::Component {
 public:
  static constexpr int kPoints = 74;
  static constexpr float kStepDegrees = 5.0f;

  float radius = 1.0f;
  float width = 0.1f;
  engine::Handle<engine::LineRenderer> lineRenderer;

  void Start() override;
  void refresh(engine::Vector3 position);

 private:
  void ensureLine();
};
