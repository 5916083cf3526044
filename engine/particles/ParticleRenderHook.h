#pragma once
// Connects particle systems, trails and lines to a renderer: once a frame, before rendering,
// every enabled ParticleSystemRenderer, TrailRenderer and LineRenderer on an active object
// is queued for every enabled camera, each facing its camera.
//
//   Renderer renderer(backend);
//   ParticleRenderHook particles(renderer, eng.scene);   // the scene or renderer may go first
//   scene.addHook(FrameStage::Render, [&] { renderer.renderFrame(scene.roots()); });
//
// Draws queued in a frame that no renderFrame drew are taken back and queued anew the next
// frame, so frames run without drawing never pile them up. Register the components for
// templates with registerParticleComponents(scene.registry()).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Camera;
class ComponentRegistry;
class GameObject;
class ParticleSystemRenderer;
class Renderer;
class Scene;
class TrailRenderer;
class LineRenderer;

class ParticleRenderHook {
 public:
  ParticleRenderHook(Renderer& renderer, Scene& scene);
  ~ParticleRenderHook();
  ParticleRenderHook(const ParticleRenderHook&) = delete;
  ParticleRenderHook& operator=(const ParticleRenderHook&) = delete;

  // The frame's before-render step: queues everything for every camera.
  void QueueFrame();
  // Queues everything for one camera; public for tests that drive a queue by hand.
  void QueueFor(Camera& camera);

  // Frames that queued, for tests.
  int64_t framesQueued() const { return framesQueued_; }

 private:
  void gather(GameObject& object, bool cameras);
  void queueGathered(Camera& camera, size_t view);

  Renderer& renderer_;
  Scene& scene_;
  int hook_ = 0;
  LifeToken sceneLife_;  // the scene and the renderer may go first
  LifeToken rendererLife_;
  // This frame's finds, kept from frame to frame so a steady scene allocates nothing.
  std::vector<ParticleSystemRenderer*> particles_;
  std::vector<TrailRenderer*> trails_;
  std::vector<LineRenderer*> lines_;
  std::vector<Camera*> cameras_;
  // Where the last frame's draws sit in the queue, while it has not been drawn.
  uint64_t queuedGeneration_ = 0;
  size_t queuedFirst_ = 0, queuedCount_ = 0;
  bool queuedPending_ = false;
  int64_t framesQueued_ = 0;
};

void registerParticleComponents(ComponentRegistry& registry);

}  // namespace engine
