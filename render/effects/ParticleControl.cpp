/*
 * Each frame the playback time is turned into a fraction of the start lifetime, and the curve at
 * index k sets the property named at index k. The two lists are paired by position alone, so their
 * order matters. Start has to find both components before Update can do anything.
 */
#include "render/effects/ParticleControl.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Material.h"

using namespace engine;

void ParticleControl::Start() {
  mParticleSystem = gameObject()->GetComponent<ParticleSystem>();
  mParticleSystemRenderer = gameObject()->GetComponent<ParticleSystemRenderer>();
  if (!mParticleSystem || !mParticleSystemRenderer) setEnabled(false);
}

void ParticleControl::Update() {
  if (!mParticleSystem || !mParticleSystemRenderer) return;
  Material* material = mParticleSystemRenderer->sharedMaterial.get();
  if (!material) return;
  const float lifetime = mParticleSystem->startLifetime;
  // Not clamped: time 3 with a lifetime of 2 reads the curves at 1.5. A zero lifetime reads them
  // at 0.
  const float t = lifetime != 0 ? mParticleSystem->time() / lifetime : 0.0f;
  for (size_t k = 0; k < PropertyNames.size(); ++k) {
    // Once one index has no curve, no later index has one either, so the loop can end here; the
    // properties before it are already written.
    if (k >= Curves.size()) {
      if (!warned_)
        log::error("ParticleControl: no curve for ", PropertyNames[k], " on ", gameObject()->name());
      warned_ = true;
      return;
    }
    material->SetFloat(PropertyNames[k], Curves[k].Evaluate(t));
  }
}

void ParticleControl::readFields(const FieldReader& f) {
  Component::readFields(f);
  const Json& j = f.json();
  if (auto it = j.find("PropertyNames"); it != j.end()) {
    // A value of the wrong kind keeps the old names and also leaves "Curves" unread.
    if (!it->is_array()) return f.bad("PropertyNames", "a list of names");
    PropertyNames.clear();
    for (const Json& n : *it)
      if (n.is_string())
        PropertyNames.push_back(n.get<std::string>());
      else
        f.bad("PropertyNames", "a list of names");
  }
  if (auto it = j.find("Curves"); it != j.end()) {
    if (!it->is_array()) return f.bad("Curves", "a list of curves");
    Curves.clear();
    for (const Json& c : *it) {
      std::string error;
      auto curve = AnimationCurve::fromJson(c, &error);
      if (!curve) f.bad("Curves", error);
      // A bad entry still takes its slot, as an empty curve, so the curves after it stay paired
      // with their names.
      Curves.push_back(curve ? *curve : AnimationCurve());
    }
  }
}
