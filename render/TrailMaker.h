#pragma once
// A ribbon between two ends that move together (a blade's base and tip): samples of both
// ends, smoothed and aged (TrailSampling), shown as a strip by a scene object of its own,
// "Trail" on the layer "UIOver", made by init() and destroyed with the component.
//
//   auto* maker = blade->AddComponent<TrailMaker>();
//   maker->_material = trailMaterial;  maker->_sizes = {1, 0};  // full width at the head, none at the end
//   maker->setTransform(baseMarker, tipMarker);
//   maker->init();
//   each frame: maker->insertpoint(now, blade->transform()->position()); maker->createmesh(now);
//
// A sample is the position plus each end's local position; without both ends none is taken.
// Without `_sizes` the strip has no width. Nothing in the game drives one yet: the caller
// picks the clock. `Emit`, `Use`, `_emitTime`, `_maxAngle`, `_autoDestruct` and the two vertex
// distances are kept for content but change nothing.

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "render/TrailSampling.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

class TrailMaker : public engine::Component {
 public:
  using Point = TrailPoint;

  TrailMaker() = default;
  // A copy makes its own trail object at its init.
  TrailMaker(const TrailMaker& other);
  ENGINE_CLONEABLE(TrailMaker)

  bool _emit = true;
  bool _use = true;
  float _emitTime = 0;
  std::shared_ptr<engine::Material> _material;
  float _lifeTime = 1;
  std::vector<engine::Color> _colors;
  std::vector<float> _sizes;
  float _minVertexDistance = 0.1f;
  float _maxVertexDistance = 10;
  float _minVertexDistanceSqr = 0;
  float _maxVertexDistanceSqr = 0;
  float _maxAngle = 3;
  bool _autoDestruct = false;
  int subdivisions = 4;
  engine::Handle<engine::Transform> _base;
  engine::Handle<engine::Transform> _tip;
  engine::Handle<engine::GameObject> _trailObject;
  std::shared_ptr<engine::Mesh> _trailMesh;
  engine::Vector3 _lastPosition;

  void setEmit(bool v) { _emit = v; }
  void setUse(bool v) { _use = v; }

  void init();
  void setTransform(engine::Transform* basep, engine::Transform* tipp);
  void insertpoint(float ct, engine::Vector3 pos);
  void reset();
  bool createmesh(float tt);

  const std::vector<Point>& points() const { return samples_.points; }
  const std::vector<Point>& smoothedPoints() const { return samples_.smoothedPoints; }

  void OnDestroy() override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  void syncSettings();
  TrailSamples samples_;
};
