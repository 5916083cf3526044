#pragma once
// Connects particle systems and trails to a renderer: before each camera renders, every
// enabled ParticleSystemRenderer and TrailRenderer on an active object is queued for it.
//
//   Renderer renderer(backend);
//   ParticleRenderHook particles(renderer, eng.scene);   // the renderer may go first
//   scene.AddHook(FrameStage::Render, [&] { renderer.renderFrame(scene.roots()); });
//
// Register the components for templates with RegisterParticleComponents(scene.registry()).

#include <memory>

#include "engine/core/Handle.h"

namespace engine {

class Camera;
class ComponentRegistry;
class Renderer;
class Scene;

class ParticleRenderHook {
 public:
  ParticleRenderHook(Renderer& renderer, Scene& scene);
  ~ParticleRenderHook();
  ParticleRenderHook(const ParticleRenderHook&) = delete;
  ParticleRenderHook& operator=(const ParticleRenderHook&) = delete;

  // What the listener does for one camera; public for tests that drive a queue by hand.
  void QueueFor(Camera& camera);

 private:
  Renderer& renderer_;
  Scene& scene_;
  int listener_ = 0;
  LifeToken rendererLife_;
};

void RegisterParticleComponents(ComponentRegistry& registry);

}  // namespace engine
