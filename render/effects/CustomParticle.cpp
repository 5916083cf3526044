/*
 * Each frame the live particles are copied out of the system, the list of drawn objects is brought
 * to the same length, and each object is placed, tinted and scaled from the particle at its index.
 * Init has to run before draw, because it finds the system, the renderer and the material that
 * draw reads. The objects are held through handles, so one destroyed elsewhere reads as null and
 * is passed over. The list owns the objects, and clearList destroys them.
 */
#include "render/effects/CustomParticle.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "render/effects/EffectFields.h"
#include "render/effects/SceneCameras.h"

using namespace engine;

namespace {

// Keys of value 1 at times 0 and 1 with flat slopes: an axis whose curve is not set keeps the
// particle's plain size.
AnimationCurve ConstantOne() { return AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}}); }

// The pivot object and its child with a renderer of `mesh` drawing a copy of `material`.
CustomParticle::quadInfo MakeInfo(Scene& scene, const std::shared_ptr<Mesh>& mesh,
                                  const std::shared_ptr<Material>& material, int ID, Vector3 offset,
                                  Transform* parent, int layer, bool atOrigin) {
  CustomParticle::quadInfo info;
  GameObject* pivot = scene.CreateObject("Particle" + std::to_string(ID));
  pivot->layer = layer;
  if (atOrigin) {
    pivot->transform()->localPosition = Vector3::zero();
    pivot->transform()->localScale = Vector3::one();
  }
  GameObject* particle = scene.CreateObject("particle", pivot);
  particle->layer = layer;
  auto* r = particle->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  // A separate clone lets draw tint one particle without changing the others or the source
  // material. With a null material the object has none, which draw checks for before tinting.
  info.material = material ? material->Clone() : nullptr;
  r->setSharedMaterial(info.material);
  particle->transform()->localScale = Vector3::one();
  // The offset sits on the child, so the pivot's turn and scale act on it too: an offset of 0.5 at
  // a pivot scale of 2 puts the child 1 unit from the particle's position, measured in the
  // parent's space.
  particle->transform()->localPosition = offset;
  if (parent) pivot->SetParent(parent->gameObject(), true);
  info.pivot = pivot;
  info.particle = particle;
  return info;
}

}  // namespace

CustomParticle::quadInfo CustomParticle::quadInfo::ForQuad(Scene& scene, const std::shared_ptr<Mesh>& quad,
                                                           const std::shared_ptr<Material>& _material, int ID,
                                                           Vector3 _pivot, Transform* parent, int layer) {
  return MakeInfo(scene, quad, _material, ID, _pivot, parent, layer, false);
}

CustomParticle::quadInfo CustomParticle::quadInfo::ForMesh(Scene& scene, const std::shared_ptr<Mesh>& _mesh,
                                                           const std::shared_ptr<Material>& _material, int ID,
                                                           Vector3 _pivot, Transform* parent, int layer) {
  return MakeInfo(scene, _mesh, _material, ID, _pivot, parent, layer, true);
}

// The scale is kept on the pivot and not on the child; a destroyed pivot reads as zero, and
// setScale then does nothing.
Vector3 CustomParticle::quadInfo::scale() const {
  GameObject* p = pivot.get();
  return p ? p->transform()->localScale : Vector3::zero();
}

void CustomParticle::quadInfo::setScale(Vector3 s) {
  if (GameObject* p = pivot.get()) p->transform()->localScale = s;
}

void CustomParticle::quadInfo::setPivot(Vector3 _pivot) {
  if (GameObject* p = particle.get()) p->transform()->localPosition = _pivot;
}

CustomParticle::CustomParticle()
    : sizeOverLifeX(ConstantOne()), sizeOverLifeY(ConstantOne()), sizeOverLifeZ(ConstantOne()) {}

// Members are listed by hand, so a new setting must be added here to survive cloning. The
// component pointers, the particle buffer and quadList are left out on purpose: a copied list
// would have two components destroying the same objects, and Init finds the copy's own system and
// renderer.
CustomParticle::CustomParticle(const CustomParticle& other)
    : Component(other),
      billboardCamera(other.billboardCamera),
      material(other.material),
      useSizeOverLife(other.useSizeOverLife),
      sizeOverLifeX(other.sizeOverLifeX),
      sizeOverLifeY(other.sizeOverLifeY),
      sizeOverLifeZ(other.sizeOverLifeZ),
      pivot(other.pivot),
      pivotColor(other.pivotColor),
      pivotRadius(other.pivotRadius),
      basicColor(other.basicColor) {}

void CustomParticle::Init() {
  log::error("CustomParticle Init()");
  if (!billboardCamera) billboardCamera = FirstCamera(scene());
  m_system = gameObject()->GetComponent<ParticleSystem>();
  m_render = gameObject()->GetComponent<ParticleSystemRenderer>();
  // A material set before this point replaces basicColor with its tint, even a basicColor read
  // from a template. One borrowed from the renderer leaves basicColor alone. A second Init would
  // find the borrowed material set and take its tint as well.
  if (!material) {
    if (m_render) material = m_render->sharedMaterial;
  } else {
    basicColor = material->GetColor("_TintColor");
  }
  // Within this class the ID only goes into object names. The hash is narrowed to int, so it can
  // be negative and is not guaranteed to be unique.
  ID = static_cast<int>(std::hash<const void*>{}(this));
  // Switched off but still needed: draw goes on reading its render mode and mesh.
  if (m_render) m_render->setEnabled(false);
  if (!m_system) log::error("CustomParticle: no particle system on ", gameObject()->name());
}

// Runs from 0 at birth to 1 at death: 0.5 left of a lifetime of 2 gives 0.75. The zero check
// avoids a division by zero.
float CustomParticle::lifeFraction(const Particle& p) {
  if (p.startLifetime == 0.0f) return 0.0f;
  return Mathf::Clamp01(1.0f - p.remainingLifetime / p.startLifetime);
}

void CustomParticle::draw() {
  if (!material) {
    log::error("material is null");
    return;
  }
  if (!m_system) return;
  m_system->GetParticles(m_particles);
  const size_t count = m_particles.size();
  // With five objects and three particles, entries 0 and 1 are destroyed and the old 2 to 4 become
  // 0 to 2. The shift does no harm, since position, tint and scale are written afresh for each
  // index below.
  if (quadList.size() > count) {
    const size_t surplus = quadList.size() - count;
    for (size_t i = 0; i < surplus; ++i)
      if (GameObject* p = quadList[i].pivot.get()) scene().Destroy(p);
    quadList.erase(quadList.begin(), quadList.begin() + static_cast<std::ptrdiff_t>(surplus));
  }
  Transform* self = transform();
  Transform* parent = self->parent();
  // A renderer in mesh mode that has no mesh falls back to quads.
  const bool meshMode = m_render && m_render->renderMode == ParticleRenderMode::Mesh && m_render->mesh;
  const Vector3 origin = self->position();
  const Quaternion turn = self->localRotation;
  Camera* camera = billboardCamera.get();
  for (size_t i = 0; i < count; ++i) {
    const Particle& p = m_particles[i];
    // The list is at most one short at this point, because earlier passes have filled the lower
    // indexes; one push is enough to make entry i exist.
    if (quadList.size() <= i) {
      if (meshMode) {
        quadList.push_back(
            quadInfo::ForMesh(scene(), m_render->mesh, material, ID, pivot, parent, gameObject()->layer));
      } else {
        if (!quad_) quad_ = Primitives::Quad(1.0f);
        quadList.push_back(
            quadInfo::ForQuad(scene(), quad_, material, ID, pivot, parent, gameObject()->layer));
      }
    }
    quadInfo& q = quadList[i];
    GameObject* obj = q.pivot.get();
    if (!obj) continue;  // destroyed by someone else: its slot stays empty
    // Particle positions are taken as offsets from this object, turned by its local rotation; its
    // scale is not applied to them.
    obj->transform()->setPosition(origin + turn * p.position);
    // The drawn object was put under the same parent as this one, so an equal local rotation gives
    // an equal turn in the world.
    if (meshMode)
      obj->transform()->localRotation = turn;
    else
      billBoardLookAt(*obj->transform(), camera);
    // Byte channels become fractions, so 128 turns into about 0.5 before basicColor is multiplied
    // in.
    const Color c = Color(p.color.r / 255.0f, p.color.g / 255.0f, p.color.b / 255.0f, p.color.a / 255.0f);
    if (q.material) q.material->SetColor("_TintColor", c * basicColor);
    Vector3 factors = Vector3::one();
    if (useSizeOverLife) {
      const float t = lifeFraction(p);
      factors = Vector3(sizeOverLifeX.Evaluate(t), sizeOverLifeY.Evaluate(t), sizeOverLifeZ.Evaluate(t));
    }
    // A size of 2 with curve values 0.5, 1 and 1 gives the scale (1, 2, 2).
    q.setScale(factors * p.size);
  }
}

// Looks along the camera's own direction and not at its position, so all quads lie parallel to the
// view plane, also near the screen edges. Without a camera the object keeps its rotation.
void CustomParticle::billBoardLookAt(Transform& _obj, const Camera* _targetCamera) {
  if (!_targetCamera) return;
  const Quaternion r = _targetCamera->transform()->rotation();
  _obj.LookAt(_obj.position() + r * Vector3::forward(), r * Vector3::up());
}

// Objects keep the material clone and mesh they were made with. Emptying the list makes the next
// draw build them anew from the current settings.
void CustomParticle::clearList() {
  for (quadInfo& q : quadList)
    if (GameObject* p = q.pivot.get()) scene().Destroy(p);
  quadList.clear();
}

// Needed after a change of `pivot` while particles are drawn, because draw applies the offset only
// to objects it creates.
void CustomParticle::setPivot() {
  for (quadInfo& q : quadList) q.setPivot(pivot);
}

void CustomParticle::readFields(const FieldReader& f) {
  Component::readFields(f);
  useSizeOverLife = f.boolean("useSizeOverLife", useSizeOverLife);
  ReadCurve(f, "sizeOverLifeX", sizeOverLifeX);
  ReadCurve(f, "sizeOverLifeY", sizeOverLifeY);
  ReadCurve(f, "sizeOverLifeZ", sizeOverLifeZ);
  pivot = f.vector3("pivot", pivot);
  basicColor = f.color("basicColor", basicColor);
  // An empty path keeps the current material; if that is null, Init can still borrow the
  // renderer's.
  if (std::string path = f.text("material"); !path.empty() && f.resources())
    material = LoadMaterial(*f.resources(), path);
}
