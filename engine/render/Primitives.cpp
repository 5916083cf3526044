/*
 * Builds simple meshes from square faces: a Builder gathers corners, uvs and indices face by face,
 * then Build turns them into a finished Mesh. Faces never share vertices, which keeps cube edges
 * hard when normals are averaged and gives each side its own full uv square.
 */
#include "engine/render/Primitives.h"

namespace engine::Primitives {

namespace {

struct Builder {
  std::vector<Vector3> positions;
  std::vector<Vector4> uvs;
  std::vector<uint16_t> indices;

  // A square face around `center` seen from outside along -normal; `up` is its v direction.
  void Face(Vector3 center, Vector3 normal, Vector3 up, float half) {
    Vector3 right = Vector3::Cross(normal, up);  // left-handed: right of a viewer facing the face
    auto base = static_cast<uint16_t>(positions.size());
    // Corners go bottom left, top left, top right, bottom right, which is clockwise for the
    // viewer; the uvs below follow the same order.
    positions.push_back(center + (-right - up) * half);
    positions.push_back(center + (-right + up) * half);
    positions.push_back(center + (right + up) * half);
    positions.push_back(center + (right - up) * half);
    uvs.insert(uvs.end(), {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}});
    // Offsets by the vertices already present: the second face starts at 4 and adds 4, 5, 6, 4, 6,
    // 7.
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + i));
  }

  // The order matters: triangles are checked against the vertices, and tangents need uvs and
  // normals.
  std::shared_ptr<Mesh> Build(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(positions);
    mesh->SetUVs(0, uvs);
    mesh->SetTriangles(indices, 0);
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    mesh->RecalculateBounds();
    return mesh;
  }
};

}  // namespace

std::shared_ptr<Mesh> Quad(float size) {
  Builder b;
  b.Face(Vector3::zero(), Vector3::back(), Vector3::up(), size * 0.5f);
  return b.Build("Quad");
}

std::shared_ptr<Mesh> Plane(float size) {
  Builder b;
  // With the normal pointing up, forward serves as the face's v direction.
  b.Face(Vector3::zero(), Vector3::up(), Vector3::forward(), size * 0.5f);
  return b.Build("Plane");
}

std::shared_ptr<Mesh> Cube(float size) {
  Builder b;
  float h = size * 0.5f;
  // Each face is pushed out by half the size along its normal, and the sides keep their v
  // direction upright.
  for (Vector3 n : {Vector3::right(), Vector3::left(), Vector3::forward(), Vector3::back()})
    b.Face(n * h, n, Vector3::up(), h);
  // The top and bottom need another v direction: crossing up with a parallel normal would give
  // zero and collapse the face.
  b.Face(Vector3::up() * h, Vector3::up(), Vector3::forward(), h);
  b.Face(Vector3::down() * h, Vector3::down(), Vector3::back(), h);
  return b.Build("Cube");
}

}  // namespace engine::Primitives
