#pragma once
// A boss's appear effect placed from its template ("fx/" + name). A template with the node
// "root/CameraParent" stays for the boss to pose by hand: the first clip of the controller of
// its first animator is sampled at the boss's appear clock (the animator itself is switched
// off, so only the boss moves it), and the camera node's world position is where the camera
// rig's "root" goes. Without that node the template plays by itself and goes after 3.2 s.
//
//   std::unique_ptr<IAppearEffect> fx = placeAppearEffect(scene, resources, "boss_appear", at);
//   if (fx) { fx->sample(t); rig.root->setPosition(fx->cameraPoint()); }
//   fx.reset();                         // destroys the instance

#include <memory>
#include <string_view>

#include "actors/MonsterStage.h"

namespace engine {
class Scene;
class Resources;
}  // namespace engine

// nullptr when the template is missing (logged by name) or has no camera node.
std::unique_ptr<IAppearEffect> placeAppearEffect(engine::Scene& scene, engine::Resources& resources,
                                                 std::string_view name, engine::Vector3 at);
