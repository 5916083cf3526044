#pragma once
// Makes the effect components known to templates and scene files by their class names:
// "CustomParticle", "ParticleTrail", "fog", "cameratarget", "shaker", "ParticleControl",
// "LightControl", "AdjustTrailRendererWidth". (`effect` is added by code only.)
//
//   registerEffectComponents(scene.registry());

namespace engine {
class ComponentRegistry;
}

void registerEffectComponents(engine::ComponentRegistry& registry);
