#pragma once
// Where the batch renderers send their draws: the renderer registered on one engine's
// services, and that engine's main camera (the active object named "Main Camera"). The batch
// renderers keep the game's static call shape, so the engine they draw for is bound once at
// start-up (and in each test); a bound engine that has gone is never touched.
//
//   BatchTarget::Bind(eng);                 // beside SpriteMeshRenderer::init() and the like
//   if (engine::Renderer* r = batchRenderer()) r->instancedDraws().Add(draw, matrices);
//   engine::Camera* only = mainCamera();    // nullptr: no main camera, every camera draws
//   BatchTarget::Unbind();                  // tests, between cases
//
// The renderer is looked up on each call, so one registered after start-up is found. The
// main camera is kept by handle and looked for again only once it is gone (destroyed,
// deactivated or renamed), so a scene of thousands of objects is not walked on every call.

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

struct BatchTarget {
  static void Bind(engine::Engine& engine);
  static void Unbind();
  // The bound engine while it lives, else nullptr.
  static engine::Engine* engine();
};

// nullptr when no live engine is bound or it has no renderer registered.
engine::Renderer* batchRenderer();
engine::Camera* mainCamera();
