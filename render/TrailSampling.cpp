/*
 * Keeps the last four raw samples of a segment, smooths them into a longer list, and builds a
 * strip from that list. insert appends placeholders and then overwrites the tail with spline
 * points; build drops aged entries and gives the rest width and colour by age. The work lists are
 * members, so their storage is reused between calls.
 */
#include "render/TrailSampling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Mesh.h"

using namespace engine;

// The slope at p1 is (p2 - p0) / 2, so neighbouring segments join smoothly. For 0, 1, 2, 3 at t =
// 0.5 the result is 1.5.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

namespace {

// The two indices and the mix between them for a fraction f of an array of length `count`.
struct Mix {
  size_t lo, hi;
  float s;
};

// Needs a count of at least 1. Three entries at f = 0.75 give fm = 1.5, so entries 1 and 2 mixed
// by 0.5; f = 1 gives the last entry alone.
Mix MixAt(size_t count, float f) {
  const int m = static_cast<int>(count) - 1;
  double fm = static_cast<double>(f) * m;
  // 0 / 0 from a zero lifetime, or infinity times 0, ends up here and reads the first entry.
  if (std::isnan(fm)) fm = 0;
  fm = std::clamp(fm, -1e6, 1e6);  // keeps the cuts to int defined; far outside reads an end
  int lo = static_cast<int>(std::floor(fm));
  // With one entry, clamping to the range 1 to 0 would be undefined; 1 also keeps the division
  // below off zero.
  int hi = m == 0 ? 1 : std::clamp(static_cast<int>(std::ceil(fm)), 1, m);
  const float s = lo == hi ? 0.0f : Mathf::Clamp01(static_cast<float>((fm - lo) / (hi - lo)));
  lo = std::clamp(lo, 0, m);
  hi = std::clamp(hi, 0, m);
  return {static_cast<size_t>(lo), static_cast<size_t>(hi), s};
}

}  // namespace

float SampleAt(std::span<const float> values, float f) {
  if (values.empty()) return 0;
  const Mix x = MixAt(values.size(), f);
  return values[x.lo] + (values[x.hi] - values[x.lo]) * x.s;
}

Color SampleAt(std::span<const Color> values, float f) {
  if (values.empty()) return Color::clear();
  const Mix x = MixAt(values.size(), f);
  return values[x.lo] + (values[x.hi] - values[x.lo]) * x.s;
}

void TrailSamples::clear() {
  points.clear();
  smoothedPoints.clear();
}

void TrailSamples::insert(const TrailPoint& p) {
  if (points.size() == 4) points.erase(points.begin());
  points.push_back(p);
  const int steps = std::max(subdivisions, 0) + 1;  // a negative count would divide by zero
  smoothedPoints.insert(smoothedPoints.end(), points.size() == 1 ? 1 : steps, p);
  if (points.size() < 4) return;

  const TrailPoint* P = &points[points.size() - 4];
  // Control points of each segment: the one before and after, or its own end where none.
  const int n = 1 + 3 * steps;
  bases_.clear();
  tips_.clear();
  bases_.push_back(P[0].basePosition);
  tips_.push_back(P[0].tipPosition);
  for (int seg = 0; seg < 3; ++seg) {
    const TrailPoint& a = P[seg == 0 ? 0 : seg - 1];
    const TrailPoint& b = P[seg];
    const TrailPoint& c = P[seg + 1];
    const TrailPoint& d = P[seg == 2 ? 3 : seg + 2];
    // Starts at 1 because the segment's start point is already in the list.
    for (int k = 1; k <= steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      bases_.push_back(CatmullRom(a.basePosition, b.basePosition, c.basePosition, d.basePosition, t));
      tips_.push_back(CatmullRom(a.tipPosition, b.tipPosition, c.tipPosition, d.tipPosition, t));
    }
  }
  const float t0 = P[0].timeCreated, t1 = P[3].timeCreated;
  const long len = static_cast<long>(smoothedPoints.size());
  for (int k = 0; k < n; ++k) {
    const long target = k + len - n;
    // A build may have shortened the list: with 10 entries left, k = 0 to 5 have no place and are
    // skipped.
    if (target < 0 || target >= len) continue;
    smoothedPoints[static_cast<size_t>(target)] = {
        .timeCreated = t0 + (t1 - t0) * Mathf::Clamp01(static_cast<float>(k) / static_cast<float>(n)),
        .basePosition = bases_[static_cast<size_t>(k)],
        .tipPosition = tips_[static_cast<size_t>(k)]};
  }
}

bool TrailSamples::build(Mesh& mesh, float tt, TrailStripStyle style) {
  std::erase_if(smoothedPoints, [&](const TrailPoint& p) { return (tt - p.timeCreated) / lifeTime > 1.0f; });
  const size_t n = smoothedPoints.size();
  if (n < 2) return false;
  edges_.clear();
  for (size_t k = 0; k < n; ++k) {
    const TrailPoint& p = smoothedPoints[k];
    const float f = (tt - p.timeCreated) / lifeTime;
    Color color;
    if (!colors.empty()) {
      color = SampleAt(colors, f);
    } else {
      // Without colours all four channels fade together: a quarter of the lifetime gives 0.75.
      const float g = Mathf::Clamp01(1.0f - f);
      color = Color(g, g, g, g);
    }
    const float w = sizes.empty() ? style.defaultWidth : SampleAt(sizes, f);
    const Vector3 mid = (p.tipPosition + p.basePosition) * 0.5f;
    // Width shrinks about the middle: ends at 0 and 2 with w = 0.5 give edges at 0.5 and 1.5.
    const Vector3 half = (p.tipPosition - p.basePosition) * (w * 0.5f);
    const float u = static_cast<float>(k) / static_cast<float>(n);
    edges_.add(mid - half, mid + half, color, {style.mirroredU ? 1.0f - u : u, 0}, {u, 1});
  }
  return BuildStrip(mesh, edges_);
}
