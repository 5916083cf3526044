#pragma once
// Development debug lines: behaviours of development scenes draw them each frame; they are
// seen only where a development view (or a test) has registered a DebugLines on the scene's
// services. Without one, drawing costs a lookup and nothing is kept.
//
//   DebugLines lines;  eng.services.set(&lines);          // the view, or a test
//   DebugLines::Line(scene(), from, to, Color::red());     // a behaviour
//   DebugLines::Circle(scene(), centre, radius, Color::blue());   // on the ground plane
//   for (const auto& l : lines.lines()) ...; lines.clear();       // the view, once drawn

#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {
class Scene;
}

class DebugLines {
 public:
  static constexpr int kCircleSegments = 32;

  struct Segment {
    engine::Vector3 from, to;
    engine::Color color;
  };

  static void Line(const engine::Scene& scene, engine::Vector3 from, engine::Vector3 to, engine::Color color);
  // A circle about the vertical axis, of kCircleSegments segments.
  static void Circle(const engine::Scene& scene, engine::Vector3 centre, float radius, engine::Color color);

  void add(engine::Vector3 from, engine::Vector3 to, engine::Color color) {
    lines_.push_back({from, to, color});
  }
  std::span<const Segment> lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<Segment> lines_;
};
