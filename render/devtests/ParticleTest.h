#pragma once
// A development behaviour: works out the on-screen angle of its object's forward axis under
// a camera tilted by a fixed 25 degrees, and turns the start rotation of every particle system
// on the object and below it to that angle. It draws red debug lines to a marker cube "Temp"
// (a child, 2 units along the forward axis) and to the optional aim `A`, moves a second
// marker to the worked-out point, and logs "ViewPort:" and "Angle:" lines at error level.
//
//   go->AddComponent<ParticleTest>()->A = aim->transform();
//
// The depths come from the main camera; without one it logs once and works nothing out.
// Template fields: "A" (node), "adder".

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

class ParticleTest : public engine::Component {
 public:
  static void Register(engine::ComponentRegistry& registry);
  ENGINE_CLONEABLE(ParticleTest)

  engine::Handle<engine::Transform> A;
  float adder = 0;  // not read
  engine::Handle<engine::GameObject> tempPP;

  // The screen angle in degrees for a forward axis `f`, given the viewport depths of the world
  // origin (a) and of f taken as a point (b); `point` receives the tilted point.
  static float ScreenAngle(engine::Vector3 f, float a, float b, engine::Vector3* point = nullptr);

  void Update() override;
  void readFields(const engine::FieldReader& fields) override;
  void remapReferences(const engine::CloneMap& map) override;

 private:
  bool warned_ = false;
};
