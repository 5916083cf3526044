/*
 * Samples the two ends of a moving segment and shows the resulting strip through a separate scene
 * object. init makes that object and its mesh, insertpoint adds samples, and createmesh rebuilds
 * the mesh the object already shows.
 */
#include "render/TrailMaker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

// The trail object, mesh and samples are left out, so two makers never share a strip.
TrailMaker::TrailMaker(const TrailMaker& other)
    : Component(other),
      _emit(other._emit),
      _use(other._use),
      _emitTime(other._emitTime),
      _material(other._material),
      _lifeTime(other._lifeTime),
      _colors(other._colors),
      _sizes(other._sizes),
      _minVertexDistance(other._minVertexDistance),
      _maxVertexDistance(other._maxVertexDistance),
      _maxAngle(other._maxAngle),
      _autoDestruct(other._autoDestruct),
      subdivisions(other.subdivisions),
      _base(other._base),
      _tip(other._tip) {}

// The material reaches the renderer only when the trail object is made, so set it before; a later
// call just clears the samples.
void TrailMaker::init() {
  if (!_trailObject) {
    _lastPosition = transform()->position();
    GameObject* trail = scene().CreateObject("Trail");
    trail->layer = Layers::UIOver;
    auto* r = trail->AddComponent<MeshRenderer>();
    r->setSharedMaterial(_material);
    _trailMesh = std::make_shared<Mesh>(gameObject()->name() + "TrailMesh");
    r->mesh = _trailMesh;
    _trailObject = trail;
    _minVertexDistanceSqr = _minVertexDistance * _minVertexDistance;
    _maxVertexDistanceSqr = _maxVertexDistance * _maxVertexDistance;
  }
  reset();
}

void TrailMaker::setTransform(Transform* basep, Transform* tipp) {
  _base = basep;
  _tip = tipp;
}

// Runs before each insert and build, so a changed public field takes effect at the next call.
void TrailMaker::syncSettings() {
  samples_.subdivisions = subdivisions;
  samples_.lifeTime = _lifeTime;
  samples_.colors = _colors;
  samples_.sizes = _sizes;
}

void TrailMaker::insertpoint(float ct, Vector3 pos) {
  Transform* base = _base.get();
  Transform* tip = _tip.get();
  if (!base || !tip) return;
  syncSettings();
  // The local offsets are added unrotated: pos (1, 0, 0) with a base at local (0, 2, 0) samples
  // (1, 2, 0).
  samples_.insert({.timeCreated = ct,
                   .basePosition = pos + base->localPosition,
                   .tipPosition = pos + tip->localPosition});
  _lastPosition = pos;
}

void TrailMaker::reset() { samples_.clear(); }

bool TrailMaker::createmesh(float tt) {
  syncSettings();
  if (!_trailMesh) _trailMesh = std::make_shared<Mesh>(gameObject()->name() + "TrailMesh");
  return samples_.build(*_trailMesh, tt, {.defaultWidth = 0, .mirroredU = true});
}

// The trail object was created without a parent, so it has to be destroyed here by hand.
void TrailMaker::OnDestroy() {
  if (GameObject* trail = _trailObject.get()) scene().Destroy(trail);
}
