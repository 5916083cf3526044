/*
 * Walks the active objects of the scene before each render, sorts their enabled particle, trail
 * and line renderers and cameras into lists, then has each renderer queue its draws once per
 * camera. QueueFrame also records which stretch of the queue it filled, so its next run can take
 * back draws that are still waiting. QueueFor runs the same walk for a single given camera and
 * leaves that record alone.
 */
#include "engine/particles/ParticleRenderHook.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/particles/LineRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

ParticleRenderHook::ParticleRenderHook(Renderer& renderer, Scene& scene)
    : renderer_(renderer), scene_(scene), sceneLife_(scene.lifetime()), rendererLife_(renderer.lifetime()) {
  hook_ = scene_.addHook(FrameStage::BeforeRender, [this] { QueueFrame(); });
}

ParticleRenderHook::~ParticleRenderHook() {
  // The callback captured this, so it must not outlive the hook; the token is asked first because
  // scene_ may already dangle.
  if (sceneLife_.alive()) scene_.removeHook(hook_);
}

// QueueFor passes false for cameras because it neither clears nor reads cameras_. Returning early
// on an inactive or destroyed object skips its whole subtree too.
void ParticleRenderHook::gather(GameObject& object, bool cameras) {
  if (!object.activeInHierarchy() || object.isDestroyed()) return;
  for (const auto& comp : object.components()) {
    Component* c = comp.get();
    if (c->isDestroyed() || !c->enabled()) continue;
    if (auto* p = dynamic_cast<ParticleSystemRenderer*>(c))
      particles_.push_back(p);
    else if (auto* t = dynamic_cast<TrailRenderer*>(c))
      trails_.push_back(t);
    else if (auto* l = dynamic_cast<LineRenderer*>(c))
      lines_.push_back(l);
    else if (auto* cam = cameras ? dynamic_cast<Camera*>(c) : nullptr)
      cameras_.push_back(cam);
  }
  for (const auto& child : object.children()) gather(*child, cameras);
}

void ParticleRenderHook::queueGathered(Camera& camera, size_t view) {
  InstancedDrawQueue& queue = renderer_.instancedDraws();
  for (ParticleSystemRenderer* r : particles_) r->Queue(queue, camera);
  for (TrailRenderer* t : trails_) t->Queue(queue, camera, view);
  for (LineRenderer* l : lines_) l->Queue(queue, camera, view);
}

void ParticleRenderHook::QueueFrame() {
  if (rendererLife_.gone()) return;
  InstancedDrawQueue& queue = renderer_.instancedDraws();
  // Must come before queuedFirst_ is overwritten below. The saved range means something only while
  // the queue's generation is unchanged.
  if (queuedPending_ && queue.generation() == queuedGeneration_) queue.Remove(queuedFirst_, queuedCount_);
  particles_.clear();
  trails_.clear();
  lines_.clear();
  cameras_.clear();
  for (const auto& root : scene_.roots()) gather(*root, true);
  queuedFirst_ = queue.size();
  for (size_t view = 0; view < cameras_.size(); ++view) queueGathered(*cameras_[view], view);
  // If the queue grew from 3 to 8 draws, the saved range is first 3, count 5.
  queuedCount_ = queue.size() - queuedFirst_;
  queuedGeneration_ = queue.generation();
  queuedPending_ = true;
  ++framesQueued_;
}

void ParticleRenderHook::QueueFor(Camera& camera) {
  if (rendererLife_.gone()) return;
  particles_.clear();
  trails_.clear();
  lines_.clear();
  for (const auto& root : scene_.roots()) gather(*root, false);
  queueGathered(camera, 0);
}

void registerParticleComponents(ComponentRegistry& registry) {
  registry.add<ParticleSystem>("ParticleSystem");
  registry.add<ParticleSystemRenderer>("ParticleSystemRenderer");
  registry.add<TrailRenderer>("TrailRenderer");
  registry.add<LineRenderer>("LineRenderer");
}

}  // namespace engine
