/*
 * Gives each live particle a copy of the trail template, matched by index. Each call of
 * drawStaticType drops trails beyond the particle count, resets those whose index now holds a
 * younger particle, makes the missing ones and moves them all. playTime links the calls: it holds
 * the age of the particle last followed, or -1 for a trail that has been cleared. init has to run
 * first, as it finds the particle system.
 */
#include "render/effects/ParticleTrail.h"

#include <utility>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"

using namespace engine;

namespace {

// The name the clearing routine sweeps: copies of the shared trail template.
constexpr std::string_view kDefaultTrailCopy = "DefaultTrail(Clone)";

void DestroyTrail(Scene& scene, const Handle<TrailRenderer>& trail) {
  if (TrailRenderer* t = trail.get()) scene.Destroy(t->gameObject());
}

}  // namespace

// On failure `trail` stays null but the entry remains in the list, so indexes still match the
// particles and the copy is not tried again every frame.
ParticleTrail::trailInfo::trailInfo(ParticleTrail* a_main, const Template& _prefab,
                                    const std::shared_ptr<Material>& _material)
    : main(a_main) {
  GameObject* copy = _prefab.Instantiate(a_main->scene());
  if (!copy) return;
  auto* renderer = copy->GetComponent<TrailRenderer>();
  if (!renderer) {
    log::error("ParticleTrail: ", copy->name(), " has no trail renderer");
    a_main->scene().Destroy(copy);
    return;
  }
  renderer->material = _material ? _material->Clone() : nullptr;
  // The list decides when a trail goes, so the renderer must not remove its object by itself.
  renderer->autodestruct = false;
  trail = renderer;
}

void ParticleTrail::trailInfo::setPosition(Vector3 _position, const Particle& a_particle) {
  if (TrailRenderer* t = trail.get()) t->transform()->setPosition(_position);
  playTime = a_particle.startLifetime - a_particle.remainingLifetime;
}

void ParticleTrail::trailInfo::reset() {
  if (TrailRenderer* t = trail.get()) t->Clear();
  playTime = -1;
}

// The system pointer and the trail list are not copied; sharing the list would let the copy
// destroy the original's trails.
ParticleTrail::ParticleTrail(const ParticleTrail& other)
    : Component(other), trailPrefab(other.trailPrefab), material(other.material) {}

void ParticleTrail::init() {
  if (!trailPrefab) log::error("trailPrefab is null");
  if (!material) log::error("material is null");
  m_system = gameObject()->GetComponent<ParticleSystem>();
  if (!m_system) log::error("ParticleTrail: no particle system on ", gameObject()->name());
}

void ParticleTrail::drawStaticType() {
  if (!m_system) return;
  m_system->GetParticles(m_particles);
  const size_t count = m_particles.size();
  // The index does not advance after an erase, because the next entry slides into its place: with
  // five trails and three particles, both removals happen at index 3.
  for (size_t i = 0; i < list.size();) {
    if (i >= count) {
      DestroyTrail(scene(), list[i].trail);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // An age that runs backwards, such as 1.2 stored against 0.1 now, means another particle has
    // taken this index. Without the reset its trail would be drawn across the gap from the old
    // particle to the new one.
    if (list[i].playTime != -1 && list[i].playTime > m_particles[i].age())
      swapIndex2LastIndex(static_cast<int>(i));
    ++i;
  }
  // Comes after the removal above, so surplus trails still go when no new ones can be made.
  if (!trailPrefab || !material) return;  // reported at start; no trail can be made
  const Vector3 origin = transform()->position();
  const Quaternion turn = transform()->localRotation;
  for (size_t i = 0; i < count; ++i) {
    if (list.size() <= i) list.emplace_back(this, *trailPrefab, material);
    list[i].setPosition(origin + turn * m_particles[i].position, m_particles[i]);
  }
}

// Clears the trail and trades places with the last one still in use, so cleared trails gather at
// the end. With three trails and index 0 cleared, entry 2 moves to 0 if it is in use.
void ParticleTrail::swapIndex2LastIndex(int a_index) {
  if (a_index < 0 || a_index >= static_cast<int>(list.size())) return;
  int last = static_cast<int>(list.size()) - 1;
  list[a_index].reset();
  // Cannot run below index 0: the entry just reset holds -1 too, so the search reaches a_index and
  // returns there if nothing after it is in use.
  while (list[last].playTime == -1) {
    if (last == a_index) return;
    --last;
  }
  std::swap(list[a_index], list[last]);
}

void ParticleTrail::clearList() {
  for (trailInfo& t : list) DestroyTrail(scene(), t.trail);
  list.clear();
}

void ParticleTrail::trailAllClear() { StartRoutine(ClearAll()); }

// The particles are cleared a frame before the trails are destroyed; while they were still live,
// drawStaticType would make new trails for them.
Routine ParticleTrail::ClearAll() {
  if (m_system) m_system->Stop();
  co_await NextFrame{};
  if (m_system) m_system->Clear();
  co_await NextFrame{};
  clearList();
  co_await NextFrame{};
  // Every copy of the shared template goes, whoever made it.
  while (GameObject* copy = scene().FindByName(kDefaultTrailCopy)) scene().Destroy(copy);
}

void ParticleTrail::readFields(const FieldReader& f) {
  Component::readFields(f);
  // Both fields are paths, so without resources neither is read. A template path that fails to
  // load replaces the earlier template with null.
  if (!f.resources()) return;
  if (std::string path = f.text("trailPrefab"); !path.empty()) {
    trailPrefab = f.resources()->load<Template>(path);
    if (!trailPrefab) log::error("ParticleTrail: no trail template ", path);
  }
  if (std::string path = f.text("material"); !path.empty()) material = LoadMaterial(*f.resources(), path);
}
