/*
 * Feeds samples into a trail and turns them into a strip mesh held in md, lending its public point
 * lists to the shared sampling code for the length of each call.
 */
#include "render/TrailGenerator.h"

#include <utility>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

using namespace engine;

// Settings are copied in, but the lists are swapped, so no points are copied. While fn runs,
// _points and _smoothedPoints are empty; it must use its argument.
template <class Fn>
auto TrailGenerator::withSamples(Fn fn) {
  samples_.subdivisions = subdivisions;
  samples_.lifeTime = _lifeTime;
  samples_.colors = _colors;
  samples_.sizes = _sizes;
  std::swap(samples_.points, _points);
  std::swap(samples_.smoothedPoints, _smoothedPoints);
  auto result = fn(samples_);
  std::swap(samples_.points, _points);
  std::swap(samples_.smoothedPoints, _smoothedPoints);
  return result;
}

void TrailGenerator::init() {
  _smoothedPoints.clear();
  _points.clear();
}

void TrailGenerator::insertpoint(float ct, Vector3 pos, Vector3 basePos, Vector3 tipPos) {
  withSamples([&](TrailSamples& s) {
    s.insert({.timeCreated = ct, .basePosition = pos + basePos, .tipPosition = pos + tipPos});
    // withSamples stores the result, so the lambda cannot return void.
    return true;
  });
  _lastPosition = pos;
}

bool TrailGenerator::createmesh(float tt, TrailGenerator& tgData) {
  // Another generator builds from its own samples into its own md.
  if (&tgData != this) return tgData.createmesh(tt, tgData);
  std::shared_ptr<Mesh> mesh = md && md->mesh ? md->mesh : std::make_shared<Mesh>("trail");
  const bool built = withSamples(
      [&](TrailSamples& s) { return s.build(*mesh, tt, {.defaultWidth = 1, .mirroredU = false}); });
  if (!built) return false;
  if (md) {
    md->mesh = mesh;
  } else {
    md = MeshData{.mesh = mesh, .materials = std::vector<std::shared_ptr<Material>>{material}};
    if (material) material->enableInstancing = true;
  }
  return true;
}
