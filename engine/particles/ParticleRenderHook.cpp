#include "engine/particles/ParticleRenderHook.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

ParticleRenderHook::ParticleRenderHook(Renderer& renderer, Scene& scene)
    : renderer_(renderer), scene_(scene), rendererLife_(renderer.lifetime()) {
  listener_ = renderer_.AddBeginCameraListener([this](Camera& camera) { QueueFor(camera); });
}

ParticleRenderHook::~ParticleRenderHook() {
  if (rendererLife_.alive()) renderer_.RemoveBeginCameraListener(listener_);
}

void ParticleRenderHook::QueueFor(Camera& camera) {
  InstancedDrawQueue& queue = renderer_.instancedDraws();
  for (const auto& root : scene_.roots()) {
    if (root->isDestroyed()) continue;
    for (ParticleSystemRenderer* r : root->GetComponentsInChildren<ParticleSystemRenderer>())
      if (r->enabled()) r->Queue(queue, camera);
    for (TrailRenderer* t : root->GetComponentsInChildren<TrailRenderer>())
      if (t->enabled()) t->Queue(queue, camera);
  }
}

void RegisterParticleComponents(ComponentRegistry& registry) {
  registry.add<ParticleSystem>("ParticleSystem");
  registry.add<ParticleSystemRenderer>("ParticleSystemRenderer");
  registry.add<TrailRenderer>("TrailRenderer");
}

}  // namespace engine
