#include "render/BatchTarget.h"

#include "engine/core/Engine.h"

engine::Renderer* batchRenderer() {
  if (!engine::Engine::exists()) return nullptr;
  return engine::Engine::current().services.get<engine::Renderer>();
}

engine::Camera* mainCamera() {
  if (!engine::Engine::exists()) return nullptr;
  engine::GameObject* go = engine::Engine::current().scene.FindByName("Main Camera");
  if (!go) return nullptr;
  engine::Camera* camera = go->GetComponent<engine::Camera>();
  return camera && camera->enabled() ? camera : nullptr;
}
