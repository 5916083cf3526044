#pragma once
// Ready-made meshes: a quad facing -z, a ground plane facing up, and a cube, all with
// normals, tangents, uvs and bounds, front faces wound clockwise.
//
//   auto cube = Primitives::Cube();          // 1 x 1 x 1 around the origin
//   auto ground = Primitives::Plane(10.0f);  // size x size on the x/z plane

#include <memory>

#include "engine/render/Mesh.h"

namespace engine::Primitives {

std::shared_ptr<Mesh> Quad(float size = 1.0f);
std::shared_ptr<Mesh> Plane(float size = 10.0f);
std::shared_ptr<Mesh> Cube(float size = 1.0f);

}  // namespace engine::Primitives
