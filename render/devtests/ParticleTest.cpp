/*
 * Draws lines and marker cubes around an object and turns its facing direction into a start
 * rotation for the particle systems below it. Update does this each frame: it places the markers,
 * measures depths through the main camera, passes them to ScreenAngle and writes the angle to the
 * systems.
 */
#include "render/devtests/ParticleTest.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "render/DebugLines.h"
#include "render/effects/SceneCameras.h"

using namespace engine;

namespace {

constexpr float kTilt = 25.0f;  // the camera tilt the angle is worked out for

// A marker cube (the engine has no sphere primitive) drawn with the plain lit shader.
GameObject* MakeMarker(Scene& scene, const char* name, GameObject* parent) {
  GameObject* go = scene.CreateObject(name, parent);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Cube();
  if (Engine* eng = Engine::of(scene))
    r->setSharedMaterial(std::make_shared<Material>(LoadShader(eng->resources, "Lit")));
  return go;
}

std::string Text(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace

void ParticleTest::Register(ComponentRegistry& registry) { registry.add<ParticleTest>("ParticleTest"); }

// v is the view direction of a camera tilted by kTilt. When b - a is the part of f along v,
// subtracting it leaves f flattened onto the view plane, and the opposite tilt turns that plane
// upright. The angle runs clockwise from up: P pointing up gives 0, right gives 90, left gives
// -90. A P of almost no length counts as zero and gives 90.
float ParticleTest::ScreenAngle(Vector3 f, float a, float b, Vector3* point) {
  const Vector3 v = Quaternion::AngleAxis(kTilt, Vector3::right()) * Vector3::forward();
  const Vector3 P = Quaternion::AngleAxis(-kTilt, Vector3::right()) * (f - v * (b - a));
  if (point) *point = P;
  const float length = P.magnitude();
  const Vector3 n = length > 1e-5f ? P / length : Vector3::zero();
  return 90.0f - std::atan2(n.y, n.x) * Mathf::Rad2Deg;
}

void ParticleTest::Update() {
  const Color red(1, 0, 0, 1);
  Transform* self = transform();
  Transform* aim = A.get();
  if (aim) DebugLines::Line(scene(), self->position(), aim->position(), red);

  // Looked up by name, so the marker is made once and found again on later frames.
  GameObject* temp = gameObject()->Find("Temp");
  if (!temp) {
    temp = MakeMarker(scene(), "Temp", gameObject());
    temp->transform()->localScale = Vector3::one() * 0.1f;
  }
  temp->transform()->setPosition(self->position() + self->forward() * 2.0f);
  DebugLines::Line(scene(), self->position(), temp->transform()->position(), red);
  if (aim) {
    DebugLines::Line(scene(), temp->transform()->position(), aim->position(), red);
    // Comes after the move, since the direction depends on where the marker stands.
    temp->transform()->LookAt(aim->position());
  }

  // The lines and "Temp" work without a camera; everything below needs one. The message is logged
  // once, not every frame.
  Camera* camera = MainCamera(scene());
  if (!camera) {
    if (!warned_) log::error("ParticleTest: no main camera");
    warned_ = true;
    return;
  }
  const Vector3 f = self->forward();
  // Only z is used, the depths of the world origin and of f taken as a point.
  const float a = camera->WorldToViewportPoint(Vector3::zero()).z;
  const float b = camera->WorldToViewportPoint(f).z;
  log::error("ViewPort:", Text(camera->WorldToViewportPoint(self->position())), ",",
             Text(camera->WorldToViewportPoint(temp->transform()->position())));

  // Made without a parent, so it does not move with this object; P is set as a world position.
  if (!tempPP) tempPP = MakeMarker(scene(), "Sphere", nullptr);
  Vector3 P;
  const float angle = ScreenAngle(f, a, b, &P);
  if (GameObject* marker = tempPP.get()) marker->transform()->setPosition(P);
  log::error("Angle:", angle);
  // startRotation takes radians: 90 degrees becomes about 1.571.
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
    ps->startRotation = angle * Mathf::PI / 180.0f;
}

// A field that is absent leaves the current value as it is.
void ParticleTest::readFields(const FieldReader& f) {
  Component::readFields(f);
  if (f.has("A"))
    if (GameObject* g = f.node("A")) A = g->transform();
  adder = f.number("adder", adder);
}

// A target that was cloned too is swapped for its copy; any other target stays shared with the
// original.
void ParticleTest::remapReferences(const CloneMap& map) {
  if (Transform* t = A.get())
    if (GameObject* copy = map.map(t->gameObject())) A = copy->transform();
}
