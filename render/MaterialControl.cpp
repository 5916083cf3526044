/*
 * Animates properties of a shared material from a running clock. Start finds the renderer, Update
 * turns the clock into a progress value, writes the named properties through sharedMaterial and
 * then steps the clock, and readFields fills the settings from a template. PropertyNames and lerps
 * are parallel lists, matched by index.
 */
#include "render/MaterialControl.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "ui/ClipSerializer.h"

using namespace engine;

void MaterialControl::Register(ComponentRegistry& registry) {
  registry.add<MaterialControl>("MaterialControl");
}

std::shared_ptr<Material> MaterialControl::sharedMaterial() const {
  Component* r = renderer.get();
  if (auto* m = dynamic_cast<MeshRenderer*>(r)) return m->sharedMaterial();
  if (auto* p = dynamic_cast<ParticleSystemRenderer*>(r)) return p->sharedMaterial;
  if (auto* t = dynamic_cast<TrailRenderer*>(r)) return t->material;
  return nullptr;
}

void MaterialControl::Start() {
  // The first match wins, mesh before particles before trail, so an object with several renderers
  // has just one driven.
  Component* found = gameObject()->GetComponent<MeshRenderer>();
  if (!found) found = gameObject()->GetComponent<ParticleSystemRenderer>();
  if (!found) found = gameObject()->GetComponent<TrailRenderer>();
  renderer = found;
  if (!found) log::error("MaterialControl: no renderer on ", gameObject()->name());
}

void MaterialControl::Update() {
  if (GameObject* parent = gameObject()->parent())
    if (auto* ps = parent->GetComponent<ParticleSystem>()) {
      time = ps->time();
      log::error("TIME:", time);
    }
  // Clamp01 gives exactly 1 at or past the end, which the equality test below relies on.
  const float p = duration > 0 ? Mathf::Clamp01(time / duration) : 1.0f;
  if (std::shared_ptr<Material> material = sharedMaterial()) {
    for (size_t k = 0; k < PropertyNames.size(); ++k) {
      if (k >= lerps.size()) {
        if (!warned_)
          log::error("MaterialControl: no lerp for ", PropertyNames[k], " on ", gameObject()->name());
        warned_ = true;
        break;
      }
      // For a Float going from 2 to 6 with the curve at 0.25, the result is 2 + 4 x 0.25 = 3.
      const lerpdata& l = lerps[k];
      const float v = Mathf::Clamp01(l.curve.Evaluate(p));
      if (l.type == lerpdata::lerptype::Color)
        material->SetColor(PropertyNames[k], l.fromcolor + (l.tocolor - l.fromcolor) * v);
      else if (l.type == lerpdata::lerptype::Float)
        material->SetFloat(PropertyNames[k], l.from + (l.to - l.from) * v);
    }
  }
  const float dt = scene().clock().deltaTime();
  // Stepping after the write lets the end value be applied for a frame. With duration 1, a time of
  // 1.03 applies p = 1 and then drops to 0; the 0.03 of overshoot is not carried over.
  if (!isReverse)
    time = p == 1.0f ? 0.0f : time + dt;
  else
    time = p == 0.0f ? 0.0f : time - dt;
}

void MaterialControl::readFields(const FieldReader& f) {
  Component::readFields(f);
  duration = f.number("duration", duration);
  isReverse = f.boolean("isReverse", isReverse);
  // Both lists share this one string, so a fault in PropertyNames is also reported under "lerps".
  std::string error;
  clipio::JsonReader reader(f.json(), f.resources(), &error);
  reader("PropertyNames", PropertyNames);
  reader("lerps", lerps);
  if (!error.empty()) f.bad("lerps", error);
}
