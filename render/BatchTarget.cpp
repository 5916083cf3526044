/*
 * Keeps one static binding of an engine, its scene's life token and a cached camera. Both lookups
 * go through BatchTarget::engine(), which tests the token first, so a dead engine's pointer is not
 * followed.
 */
#include "render/BatchTarget.h"

#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"

namespace {

struct Binding {
  engine::Engine* engine = nullptr;
  engine::LifeToken life;  // of the engine's scene
  engine::Handle<engine::Camera> camera;
};

Binding& binding() {
  static Binding b;
  return b;
}

bool stillMain(const engine::Camera& camera) {
  const engine::GameObject* go = camera.gameObject();
  return go && go->activeInHierarchy() && go->name() == "Main Camera";
}

}  // namespace

// Replacing the whole binding also drops the camera cached for the previous engine.
void BatchTarget::Bind(engine::Engine& engine) { binding() = {&engine, engine.scene.lifetime(), {}}; }

void BatchTarget::Unbind() { binding() = {}; }

engine::Engine* BatchTarget::engine() {
  const Binding& b = binding();
  return b.life.alive() ? b.engine : nullptr;
}

engine::Renderer* batchRenderer() {
  engine::Engine* e = BatchTarget::engine();
  return e ? e->services.get<engine::Renderer>() : nullptr;
}

engine::Camera* mainCamera() {
  engine::Engine* e = BatchTarget::engine();
  if (!e) return nullptr;
  Binding& b = binding();
  engine::Camera* camera = b.camera.get();
  if (!camera || !stillMain(*camera)) {
    engine::GameObject* go = e->scene.FindByName("Main Camera");
    camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    b.camera = camera;
  }
  // A disabled camera stays cached while callers get nullptr, so it is found again without a
  // search once enabled.
  return camera && camera->enabled() ? camera : nullptr;
}
