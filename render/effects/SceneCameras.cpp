/*
 * Both lookups search the scene afresh on each call and cache nothing, so a caller sees cameras
 * added or removed since the last one.
 */
#include "render/effects/SceneCameras.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

// Roots marked destroyed may still be listed, hence the check.
engine::Camera* FirstCamera(const engine::Scene& scene) {
  for (const auto& root : scene.roots())
    if (!root->isDestroyed())
      if (engine::Camera* c = root->GetComponentInChildren<engine::Camera>()) return c;
  return nullptr;
}

engine::Camera* MainCamera(const engine::Scene& scene) {
  engine::GameObject* go = scene.FindByName("Main Camera");
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}
