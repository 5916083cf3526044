/*
 * Fills the given registry with one entry per effect component and keeps no state, so each
 * registry needs its own call before files naming these components are loaded.
 */
#include "render/effects/EffectComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "render/effects/AdjustTrailRendererWidth.h"
#include "render/effects/CustomParticle.h"
#include "render/effects/LightControl.h"
#include "render/effects/ParticleControl.h"
#include "render/effects/ParticleTrail.h"
#include "render/effects/cameratarget.h"
#include "render/effects/fog.h"
#include "render/effects/shaker.h"

void registerEffectComponents(engine::ComponentRegistry& registry) {
  // The string is what files refer to; changing it breaks them, while renaming the class alone
  // does not.
  registry.add<CustomParticle>("CustomParticle");
  registry.add<ParticleTrail>("ParticleTrail");
  registry.add<fog>("fog");
  registry.add<cameratarget>("cameratarget");
  registry.add<shaker>("shaker");
  registry.add<ParticleControl>("ParticleControl");
  registry.add<LightControl>("LightControl");
  registry.add<AdjustTrailRendererWidth>("AdjustTrailRendererWidth");
}
