/*
 * Holds triangle geometry as parallel per-vertex lists plus one index list per submesh, and
 * derives normals, tangents and bounds from them. Changes to the lists go through changed(), so a
 * reader that remembers version() can tell when its copy is stale. Vertices go in before
 * triangles, because each index is checked against the vertices present, and the recalculations
 * then index without checks of their own. Tangents read the normals and the first uv channel, so
 * they are computed after both. Setters leave the bounds alone, so RecalculateBounds must follow a
 * change of positions.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// triangles() returns a reference, so its answer for a bad submesh must be an object that outlives
// the call.
const std::vector<uint16_t> kNoIndices;
}

// A mesh starts with one empty submesh, and every later change keeps at least one, so submesh 0
// can be read without checking the count.
Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(NextResourceId()) { submeshes_.resize(1); }

// Both checks run before anything is stored, so a refusal leaves data and version untouched. With
// triangles {0, 1, 2} set, two positions are refused at index 2. The vertex limit makes 65534 the
// highest usable index, which fits the 16-bit lists.
bool Mesh::SetVertices(std::vector<Vector3> positions) {
  if (positions.size() > MaxVertices) {
    log::error("Mesh '", name, "': ", positions.size(), " vertices, at most ", MaxVertices);
    return false;
  }
  // The triangles stay as they are, so they must still fit: rebuilt meshes Clear() first.
  for (const auto& list : submeshes_) {
    for (uint16_t i : list) {
      if (i >= positions.size()) {
        log::error("Mesh '", name, "': ", positions.size(), " vertices, but the triangles use index ", i);
        return false;
      }
    }
  }
  // Only the positions are replaced: normals, uvs and the other channels keep their old lengths
  // until they are set again.
  vertices_ = std::move(positions);
  changed();
  return true;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  changed();
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
  tangents_ = std::move(tangents);
  changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  changed();
}

void Mesh::SetUVs(int channel, std::vector<Vector4> uvs) {
  // A refused channel leaves the version as it was, so nothing is uploaded for it.
  if (channel != 0 && channel != 1) {
    log::error("Mesh '", name, "': no uv channel ", channel);
    return;
  }
  (channel == 0 ? uv0_ : uv1_) = std::move(uvs);
  changed();
}

// Widens each pair with zeros and hands over to the four-component overload, which checks the
// channel and bumps the version.
void Mesh::SetUVs(int channel, const std::vector<Vector2>& uvs) {
  std::vector<Vector4> wide;
  wide.reserve(uvs.size());
  for (Vector2 v : uvs) wide.push_back({v.x, v.y, 0.0f, 0.0f});
  SetUVs(channel, std::move(wide));
}

// Replaces the submesh's whole list. An empty list is accepted and leaves the submesh without
// triangles; the length need not be a multiple of three.
bool Mesh::SetTriangles(std::vector<uint16_t> indices, int submesh) {
  if (submesh < 0 || submesh >= 256) {
    log::error("Mesh '", name, "': bad submesh index ", submesh);
    return false;
  }
  for (uint16_t i : indices) {
    if (i >= vertices_.size()) {
      log::error("Mesh '", name, "': index ", i, " outside ", vertices_.size(), " vertices");
      return false;
    }
  }
  // The submesh list grows on demand: setting submesh 3 of a new mesh gives it four, with 1 and 2
  // empty.
  if (submesh >= subMeshCount()) submeshes_.resize(submesh + 1);
  submeshes_[submesh] = std::move(indices);
  changed();
  return true;
}

void Mesh::SetSubMeshCount(int count) {
  // A count out of range is ignored without a log line. A smaller count drops the last submeshes
  // with their triangles, a larger one appends empty ones.
  if (count < 1 || count > 256) return;
  submeshes_.resize(count);
  changed();
}

bool Mesh::SwapGeometry(MeshGeometry& g) {
  if (g.vertices.size() > MaxVertices) {
    log::error("Mesh '", name, "': ", g.vertices.size(), " vertices, at most ", MaxVertices);
    return false;
  }
  if (g.submeshes.empty() || g.submeshes.size() > 256) {
    log::error("Mesh '", name, "': ", g.submeshes.size(), " submeshes, 1 to 256");
    return false;
  }
  // Indices are tested against the incoming vertices, not the present ones, as both are exchanged
  // together. A mesh can therefore shrink here without Clear().
  for (const auto& list : g.submeshes)
    for (uint16_t i : list)
      if (i >= g.vertices.size()) {
        log::error("Mesh '", name, "': index ", i, " outside ", g.vertices.size(), " vertices");
        return false;
      }
  // Everything has been checked by now, so the exchange is all or nothing. Swapping trades buffers
  // without copying elements, and the caller gets back lists still full of the old data, to be
  // cleared before refilling.
  vertices_.swap(g.vertices);
  normals_.swap(g.normals);
  tangents_.swap(g.tangents);
  colors_.swap(g.colors);
  uv0_.swap(g.uv0);
  uv1_.swap(g.uv1);
  submeshes_.swap(g.submeshes);
  changed();
  return true;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  uv0_.clear();
  uv1_.clear();
  submeshes_.assign(1, {});
  bounds_ = {};
  changed();
}

// The reference points into the mesh, so it must not be kept across calls that resize, replace or
// swap the submeshes.
const std::vector<uint16_t>& Mesh::triangles(int submesh) const {
  if (submesh < 0 || submesh >= subMeshCount()) return kNoIndices;
  return submeshes_[submesh];
}

// Sums the face normals around each vertex, across all submeshes, then normalises. The cross
// product is left unnormalised because its length is twice the triangle's area, so larger
// triangles weigh more. Triangles that share a vertex blend smoothly there; a hard edge needs a
// separate vertex for each side.
void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (const auto& list : submeshes_) {
    // Adding to t rather than subtracting from size() avoids unsigned wraparound on lists shorter
    // than two. Leftover indices are skipped: seven give triangles at 0 and 3 only.
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      Vector3 a = vertices_[list[t]], b = vertices_[list[t + 1]], c = vertices_[list[t + 2]];
      // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
      Vector3 face = Vector3::Cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) n[list[t + k]] += face;
    }
  }
  for (auto& v : n) v = v.normalized();
  normals_ = std::move(n);
  changed();
}

void Mesh::RecalculateTangents() {
  // Without one uv per vertex there is no direction to derive, so every vertex gets the same
  // constant tangent.
  if (uv0_.size() != vertices_.size()) {
    tangents_.assign(vertices_.size(), Vector4(1, 0, 0, 1));
    changed();
    return;
  }
  std::vector<Vector3> tan(vertices_.size()), bitan(vertices_.size());
  for (const auto& list : submeshes_) {
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      uint16_t i0 = list[t], i1 = list[t + 1], i2 = list[t + 2];
      Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
      float du1 = uv0_[i1].x - uv0_[i0].x, dv1 = uv0_[i1].y - uv0_[i0].y;
      float du2 = uv0_[i2].x - uv0_[i0].x, dv2 = uv0_[i2].y - uv0_[i0].y;
      // Solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for the directions in which u and
      // v grow. With e1 = (2, 0, 0) over uv (1, 0) and e2 = (0, 2, 0) over uv (0, 1), det is 1,
      // sdir (2, 0, 0) and tdir (0, 2, 0).
      float det = du1 * dv2 - du2 * dv1;
      if (Mathf::Abs(det) < 1e-12f) continue;  // degenerate uv: no contribution
      float r = 1.0f / det;
      Vector3 sdir = (e1 * dv2 - e2 * dv1) * r;
      Vector3 tdir = (e2 * du1 - e1 * du2) * r;
      for (uint16_t i : {i0, i1, i2}) {
        tan[i] += sdir;
        bitan[i] += tdir;
      }
    }
  }
  std::vector<Vector4> out(vertices_.size());
  for (size_t i = 0; i < out.size(); ++i) {
    Vector3 n = i < normals_.size() ? normals_[i] : Vector3::up();
    // Removes the part of the tangent along the normal, so the two stay perpendicular after
    // averaging over several triangles.
    Vector3 t = (tan[i] - n * Vector3::Dot(n, tan[i])).normalized();
    // Reached, for example, when the triangles at a vertex cancel each other out or had degenerate
    // uvs.
    if (t == Vector3::zero()) t = Vector3::right();
    // w tells which way the bitangent points, so that Cross(n, t) * w follows growing v. For a
    // face with normal (0, 0, -1), u along +x and v along +y, the cross product is (0, -1, 0),
    // which opposes v, so w is -1.
    float w = Vector3::Dot(Vector3::Cross(n, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
    out[i] = Vector4(t, w);
  }
  tangents_ = std::move(out);
  changed();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex, not zero, or the box would always reach the origin: x values 3 and
  // 5 must give 3 to 5, not 0 to 5.
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (Vector3 v : vertices_) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

}  // namespace engine
