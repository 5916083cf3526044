/*
 * Update takes the object's pose and hands it with the target's position to Test, which keeps no
 * state, then draws the outcome. Turned makes the edges that are tested as well as those that are
 * drawn, so the picture matches the test. Without a target the fan is still drawn, but nothing is
 * tested or logged.
 */
#include "render/devtests/TestForward.h"

#include <cmath>

#include "core/utilGround.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "render/DebugLines.h"

using namespace engine;

namespace {

// Two points at the same spot give the zero vector instead of a division by almost zero; the dot
// in Test is then 0.
Vector3 Normalized(Vector3 v) {
  const float length = v.magnitude();
  return length > 1e-5f ? v / length : Vector3::zero();
}

Vector3 Turned(Vector3 v, float degrees) { return Quaternion::AngleAxis(degrees, Vector3::up()) * v; }

}  // namespace

void TestForward::Register(ComponentRegistry& registry) { registry.add<TestForward>("TestForward"); }

TestForward::Result TestForward::Test(Vector3 own, Vector3 forward, Vector3 targetPosition, float angle,
                                      float distance, float targetRange) {
  Result r;
  const Vector3 d = targetPosition - own;
  r.dot = Vector3::Dot(Normalized(d), forward);
  const float reach = distance + targetRange;
  // Compares squares, which needs no root: with distance 5 and targetRange 1, an offset of 3 in x
  // and 4 in z gives 25 against 36 and goes on. Height is ignored here but does count in the dot,
  // which is set before this early return.
  if (d.x * d.x + d.z * d.z > reach * reach) return r;
  Vector3 ip;
  // `angle` is the full opening, so 90 compares with cos 45, about 0.707. `forward` must have unit
  // length for this to hold.
  const bool inOpening = r.dot >= std::cos(angle * 0.5f * Mathf::Deg2Rad);
  const bool left = util::InterSectionCircle(targetPosition, targetRange, own,
                                             own + Turned(forward, angle * 0.5f) * distance, ip);
  const bool right = util::InterSectionCircle(targetPosition, targetRange, own,
                                              own + Turned(forward, -angle * 0.5f) * distance, ip);
  r.hit = inOpening || left || right;
  return r;
}

void TestForward::Update() {
  const Vector3 own = transform()->position();
  const Vector3 forward = transform()->forward();
  if (Transform* t = target.get()) {
    const Result r = Test(own, forward, t->position(), angle, distance, targetRange);
    log::error("Dot:", r.dot);
    DebugLines::Circle(scene(), t->position(), targetRange, r.hit ? Color(0, 0, 1, 1) : Color(1, 0, 0, 1));
  }
  const Color cyan(0, 1, 1, 1);
  DebugLines::Line(scene(), own, own + Turned(forward, angle * 0.5f) * distance, cyan);
  DebugLines::Line(scene(), own, own + Turned(forward, -angle * 0.5f) * distance, cyan);
  for (int i = 0; i < kArcSteps; ++i) {
    // With an angle of 90 each step spans 2.5 degrees: the first runs from -45 to -42.5 and the
    // last ends at 45.
    const float from = -angle * 0.5f + angle * static_cast<float>(i) / kArcSteps;
    const float to = -angle * 0.5f + angle * static_cast<float>(i + 1) / kArcSteps;
    DebugLines::Line(scene(), own + Turned(forward, from) * distance, own + Turned(forward, to) * distance,
                     cyan);
  }
}

void TestForward::readFields(const FieldReader& f) {
  Component::readFields(f);
  if (f.has("target"))
    if (GameObject* g = f.node("target")) target = g->transform();
  angle = f.number("angle", angle);
  distance = f.number("distance", distance);
  targetRange = f.number("targetRange", targetRange);
}

// A target the map has a copy for is switched to that copy; any other target is kept.
void TestForward::remapReferences(const CloneMap& map) {
  if (Transform* t = target.get())
    if (GameObject* copy = map.map(t->gameObject())) target = copy->transform();
}
