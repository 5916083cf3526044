#pragma once
// Mesh models onto and from scene objects.
//
//   modelobject::loadMeshModel(resources, bytes, "boss_mark", go, /*mirror=*/true);
//   modelobject::saveMeshModel("out/fence.bytes", root->transform(), pivot);   // authoring
//   GameObject* merged = modelobject::makeMeshModel(root->transform(), pivot);
//
// loadMeshModel gives the object a mesh renderer with the file's mesh and one material per
// non-empty name ("Materials/" + name; a missing one is a null entry), so its list is shorter
// than the submeshes when a name is empty. Mirror negates x and reverses every triangle's
// winding, so mirrored surfaces still face outwards. The writer gathers every mesh renderer
// under the root except those named "FloorMesh", one copy of the vertices per material slot,
// positions in world space minus the pivot, materials in the order first met.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class Resources;
class Transform;
}  // namespace engine

namespace modelobject {

// False (logged by name) when the bytes are not a mesh-model file; the object is untouched.
bool loadMeshModel(engine::Resources& resources, std::span<const uint8_t> bytes, std::string_view name,
                   engine::GameObject* o, bool mirror);
// Writes the file at path, replacing it. False (logged) when the meshes do not fit the file.
bool saveMeshModel(const std::filesystem::path& path, engine::Transform* root, engine::Vector3 pivot);
// One object holding the combined mesh in world positions (the pivot is not subtracted),
// placed under root with an identity world placement.
engine::GameObject* makeMeshModel(engine::Transform* root, engine::Vector3 pivot);

}  // namespace modelobject
