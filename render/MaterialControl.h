#pragma once
// Drives float and colour properties of a renderer's shared material from curves over a
// looping clock: every object drawn with that material changes with it. (Not the clip
// player's material items, which tween copies under a clip's control.)
//
//   auto* mc = glow->AddComponent<MaterialControl>();   // beside a mesh, particle or trail renderer
//   mc->duration = 2;
//   mc->PropertyNames = {"_TintColor"};
//   mc->lerps = {{.type = lerpdata::lerptype::Color, .curve = rise, .fromcolor = a, .tocolor = b}};
//
// Each frame p = time / duration, clamped to 0..1, and property k takes from + (to - from) x
// lerps[k].curve(p) (clamped to 0..1); Texture entries do nothing. Forward, the frame that
// reaches p = 1 applies the end and the next starts again from 0; `isReverse` runs the clock
// down and restarts it at 0 when p is 0. When the object's parent carries a particle system,
// the clock is that system's playback time instead. A name without a lerp of the same index
// is logged once and skipped; a duration of 0 or less reads as p = 1. Template fields:
// "duration", "isReverse", "PropertyNames" (strings), "lerps" (as in packaged clips).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Handle.h"
#include "ui/SequenceData.h"

namespace engine {
class Material;
}

class MaterialControl : public engine::Component {
 public:
  // Makes "MaterialControl" known to scene files.
  static void Register(engine::ComponentRegistry& registry);
  ENGINE_CLONEABLE(MaterialControl)

  // The renderer on the same object (a mesh, particle system or trail renderer).
  engine::Handle<engine::Component> renderer;
  float duration = 1;
  float time = 0;
  bool isReverse = false;
  std::vector<std::string> PropertyNames;
  std::vector<lerpdata> lerps;

  // The shared material of `renderer`; nullptr without one.
  std::shared_ptr<engine::Material> sharedMaterial() const;

  void Start() override;
  void Update() override;
  void readFields(const engine::FieldReader& fields) override;

 private:
  bool warned_ = false;
};
