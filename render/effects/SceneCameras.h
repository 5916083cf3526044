#pragma once
// Cameras that effect helpers look up in their own scene, depth-first from the roots.
//
//   engine::Camera* any = FirstCamera(scene());   // the first camera of any object
//   engine::Camera* main = MainCamera(scene());   // on the active object "Main Camera"
//
// Both answer nullptr when there is none; inactive objects are skipped.

namespace engine {
class Camera;
class Scene;
}  // namespace engine

engine::Camera* FirstCamera(const engine::Scene& scene);
engine::Camera* MainCamera(const engine::Scene& scene);
