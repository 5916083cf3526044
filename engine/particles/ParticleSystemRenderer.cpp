/*
 * Turns the live particles of the sibling ParticleSystem into one instanced draw per camera, with
 * a matrix and a colour record for each particle. Both lists are refilled on every call in the
 * same order, so entry i of one belongs to entry i of the other.
 */
#include "engine/particles/ParticleSystemRenderer.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"

namespace engine {

ParticleSystem* ParticleSystemRenderer::system() const {
  return gameObject() ? gameObject()->GetComponent<ParticleSystem>() : nullptr;
}

void ParticleSystemRenderer::Queue(InstancedDrawQueue& queue, Camera& camera) {
  ParticleSystem* ps = system();
  if (!ps || ps->particleCount() == 0 || !sharedMaterial || !camera.transform()) return;
  // Mesh mode with no mesh set counts as billboard mode, for the facing as well as the quad.
  const bool meshMode = renderMode == ParticleRenderMode::Mesh && mesh;
  const bool local = ps->simulationSpace == SimulationSpace::Local;
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  const Quaternion facing = meshMode ? transform()->rotation() : camera.transform()->rotation();
  matrices_.clear();
  records_.clear();
  for (const Particle& p : ps->particles()) {
    // Only the position passes through toWorld. The object's scale therefore spreads local
    // particles apart without enlarging them.
    Vector3 at = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
    // The roll is on the right, so it turns about the facing's own forward axis; a rotation of
    // pi/2 becomes 90 degrees.
    Quaternion turn = facing * Quaternion::AngleAxis(p.rotation * Mathf::Rad2Deg, Vector3::forward());
    matrices_.push_back(Matrix4x4::TRS(at, turn, Vector3(p.size, p.size, p.size)));
    records_.push_back({Color(p.color).toVector4(), Vector4()});
  }
  if (!meshMode && !quad_) quad_ = Primitives::Quad(1.0f);
  InstancedDraw draw{.mesh = meshMode ? mesh : quad_,
                     .material = sharedMaterial,
                     .layer = gameObject()->layer,
                     .camera = &camera};
  queue.Add(draw, matrices_, records_);
}

void ParticleSystemRenderer::readFields(const FieldReader& f) {
  Component::readFields(f);
  renderMode = f.choice("renderMode",
                        {{"billboard", ParticleRenderMode::Billboard}, {"mesh", ParticleRenderMode::Mesh}},
                        renderMode);
  if (std::string path = f.text("material"); !path.empty() && f.resources())
    sharedMaterial = LoadMaterial(*f.resources(), path);
}

}  // namespace engine
