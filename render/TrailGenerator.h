#pragma once
// The plain-object form of the trail maker: base and tip offsets come with each sample, and
// the strip goes into a MeshData (`md`) that TrailsRenderer draws by instancing.
//
//   TrailGenerator gen;  gen.material = trailMaterial;  gen.init();
//   each frame: gen.insertpoint(now, pos, baseOffset, tipOffset);
//               if (gen.createmesh(now, gen)) TrailsRenderer::insertTrail(*gen.md);
//
// Without `_sizes` the strip runs the full base-to-tip width. The first strip makes `md` with
// a one-entry material list (instancing switched on for the material); later ones rebuild
// its mesh in place. Nothing in the game makes one yet.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "render/MeshData.h"
#include "render/TrailSampling.h"

namespace engine {
class Material;
}

class TrailGenerator {
 public:
  std::vector<TrailPoint> _smoothedPoints;
  float _lifeTime = 1;
  std::vector<engine::Color> _colors;
  std::vector<float> _sizes;
  std::shared_ptr<engine::Material> material;
  std::optional<MeshData> md;
  int subdivisions = 4;
  std::vector<TrailPoint> _points;
  engine::Vector3 _lastPosition;

  void init();
  void insertpoint(float ct, engine::Vector3 pos, engine::Vector3 basePos, engine::Vector3 tipPos);
  // Builds the strip of `tgData` (usually this generator) at time `tt` into its `md`.
  bool createmesh(float tt, TrailGenerator& tgData);

 private:
  // Works on the samples in place: the public lists are moved in and back out.
  template <class Fn>
  auto withSamples(Fn fn);
  TrailSamples samples_;
};
