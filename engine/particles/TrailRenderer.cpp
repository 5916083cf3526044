/*
 * Lays timestamped points behind a moving object and draws them as a strip facing each camera.
 * Step, run from LateUpdate, advances a private clock, drops expired points and lays new ones;
 * Queue later rebuilds the strip from those points without changing them. Ages are measured on
 * that clock, so a step of zero leaves the trail as old as it was.
 */
#include "engine/particles/TrailRenderer.h"

#include "engine/core/Clock.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/particles/StripMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"

namespace engine {

// Members are copied by hand, so a new setting has to be added to this list or clones will lose
// it.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Component(other),
      time(other.time),
      minVertexDistance(other.minVertexDistance),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      widthMultiplier(other.widthMultiplier),
      colorGradient(other.colorGradient),
      emitting(other.emitting),
      autodestruct(other.autodestruct),
      material(other.material) {}  // a copy starts with no points and a mesh of its own

// Forgetting the last laid position makes the next emitting Step lay a point at once, however
// little the object moved. Resetting hadPoints_ keeps autodestruct from taking a cleared trail for
// a finished one.
void TrailRenderer::Clear() {
  points_.clear();
  hasLaid_ = false;
  hadPoints_ = false;
}

Vector3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[index].position : Vector3();
}

Vector3 TrailRenderer::head() const { return transform() ? transform()->position() : Vector3(); }

void TrailRenderer::LateUpdate() { Step(scene().clock().deltaTime()); }

void TrailRenderer::Step(float dt) {
  if (dt > 0.0f) clock_ += dt;
  const float life = std::max(0.0f, time);
  // Points are stored oldest first, so counting stops at the first one still young enough. With
  // time 0.5 and the clock at 2, those born at 1.5 or earlier go.
  size_t expired = 0;
  while (expired < points_.size() && clock_ - points_[expired].born >= life) ++expired;
  points_.erase(points_.begin(), points_.begin() + static_cast<long>(expired));

  if (emitting) {
    Vector3 at = head();
    // A point only where the object has moved to: a still object lets its trail run out.
    if (!hasLaid_ || Vector3::Distance(at, lastLaid_) >= minVertexDistance) {
      points_.push_back({at, clock_});
      lastLaid_ = at;
      hasLaid_ = true;
    }
  }
  if (!points_.empty()) hadPoints_ = true;
  // hadPoints_ keeps an object whose trail has not begun from being destroyed.
  if (autodestruct && hadPoints_ && points_.empty() && gameObject()) scene().Destroy(gameObject());
}

void TrailRenderer::BuildStrip(Mesh& mesh, Vector3 view) {
  line_.clear();
  fraction_.clear();
  // Stands in for a zero or negative time, which would break the division below. With time 2, a
  // point aged 0.5 gets fraction 0.25, and widths from 1 to 0 give it 0.75 before the multiplier.
  const float life = time > 0.0f ? time : 1.0f;
  for (const Point& p : points_) {
    line_.push_back(p.position);
    fraction_.push_back(Mathf::Clamp01((clock_ - p.born) / life));
  }
  Vector3 h = head();
  // The head joins the strip without being stored, which keeps the trail attached to the object
  // between laid points. The small threshold avoids a segment of almost no length.
  if (emitting && (line_.empty() || Vector3::Distance(h, line_.back()) > 1e-4f)) {
    line_.push_back(h);
    fraction_.push_back(0.0f);
  }
  widths_.clear();
  colors_.clear();
  for (float f : fraction_) {
    widths_.push_back(Mathf::LerpUnclamped(startWidth, endWidth, f) * widthMultiplier);
    colors_.push_back(colorGradient.Evaluate(f));
  }
  // The qualifier is needed because the member of the same name hides the free function. The age
  // fractions double as u, 0 when fresh and 1 at expiry.
  engine::BuildStrip(mesh, edges_, line_, widths_, colors_, fraction_, view);
}

void TrailRenderer::Queue(InstancedDrawQueue& queue, Camera& camera, size_t view) {
  if (!material || !camera.transform()) return;
  while (meshes_.size() <= view) meshes_.push_back(std::make_shared<Mesh>("trail"));
  // Each view has its own mesh because the draw holds on to it after this call; a shared one would
  // end up facing the last camera queued.
  const std::shared_ptr<Mesh>& mesh = meshes_[view];
  BuildStrip(*mesh, camera.transform()->forward());
  if (mesh->vertexCount() == 0) return;
  if (bothFaces_.isEmpty()) bothFaces_.SetFloat("_Cull", static_cast<float>(CullMode::Off));
  // The points are already in world space, so the object's transform must not be applied again.
  const Matrix4x4 identity;
  InstancedDraw draw{.mesh = mesh,
                     .material = material,
                     .block = &bothFaces_,
                     .layer = gameObject()->layer,
                     .camera = &camera};
  queue.Add(draw, std::span<const Matrix4x4>(&identity, 1));
}

void TrailRenderer::readFields(const FieldReader& f) {
  Component::readFields(f);
  time = f.number("time", time);
  minVertexDistance = f.number("minVertexDistance", minVertexDistance);
  startWidth = f.number("startWidth", startWidth);
  endWidth = f.number("endWidth", endWidth);
  widthMultiplier = f.number("widthMultiplier", widthMultiplier);
  autodestruct = f.boolean("autodestruct", autodestruct);
  emitting = f.boolean("emitting", emitting);
  // One colour is enough to replace the gradient, the other then being white; with neither, the
  // present gradient stays.
  if (f.has("startColor") || f.has("endColor"))
    colorGradient =
        ColorGradient::TwoColors(f.color("startColor", Color::white()), f.color("endColor", Color::white()));
  if (std::string path = f.text("material"); !path.empty() && f.resources())
    material = LoadMaterial(*f.resources(), path);
}

}  // namespace engine
