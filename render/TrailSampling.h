#pragma once
// The sampling and strip rules both trail makers share: samples of a segment's two ends
// (base and tip), smoothed by a uniform Catmull-Rom spline through the last four, aged, and
// built into a strip whose width and colour follow each sample's age.
//
//   TrailSamples s;                        // subdivisions 4: 5 smoothed entries per sample
//   s.insert({.timeCreated = now, .basePosition = b, .tipPosition = t});
//   bool built = s.build(mesh, now, style);
//
// Each new sample adds `subdivisions` + 1 copies of itself (one for the first) to the smoothed
// list; from the fourth on, the last 1 + 3 (`subdivisions` + 1) entries are replaced by spline
// samples through the last four raw samples, timed from the oldest of them towards the
// newest. Only the last four raw samples are kept, since nothing reads older ones. A build
// first drops every smoothed sample older than `lifeTime`; with fewer than two left it builds
// nothing and leaves the mesh as it was.

#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/particles/StripMesh.h"

namespace engine {
class Mesh;
}

struct TrailPoint {
  float timeCreated = 0;
  engine::Vector3 basePosition;
  engine::Vector3 tipPosition;
};

// A uniform Catmull-Rom segment from p1 (t = 0) to p2 (t = 1).
engine::Vector3 CatmullRom(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                           float t);

// An array sampled at a life fraction: the two entries around f x (L - 1), mixed linearly.
float SampleAt(std::span<const float> values, float f);
engine::Color SampleAt(std::span<const engine::Color> values, float f);

struct TrailStripStyle {
  float defaultWidth = 0;  // without sizes: 0 for the trail component, 1 for the generator
  bool mirroredU = false;  // the component's u: 1 - k/n on the base edge, k/n on the tip edge
};

struct TrailSamples {
  std::vector<TrailPoint> points;          // raw samples, the last four
  std::vector<TrailPoint> smoothedPoints;  // what the strip is built from
  int subdivisions = 4;
  float lifeTime = 1;
  std::vector<engine::Color> colors;
  std::vector<float> sizes;

  void clear();
  void insert(const TrailPoint& p);
  // Drops expired samples, then builds the strip at time `tt`; false with fewer than two left.
  bool build(engine::Mesh& mesh, float tt, TrailStripStyle style);

 private:
  engine::StripEdges edges_;
  std::vector<engine::Vector3> bases_, tips_;
};
