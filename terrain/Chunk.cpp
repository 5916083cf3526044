/*
 * Turns the tile words of a 16 by 16 block of cells into drawable meshes. Static tiles go through
 * ClearBuffers, InsertTile for each cell and then BuildMesh, all on buffers kept in World, so one
 * chunk must be finished before the next begins. Animated tiles bypass those buffers and go to the
 * dynamic renderer as instances. Both paths read a word alike: a masked key picks the table row,
 * bits 24 to 29 the name variant and the top two bits the height level.
 */
#include "terrain/Chunk.h"

#include <algorithm>

#include "core/gameSetting.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "render/Ka7VelRenderer.h"
#include "render/RenderFactory.h"
#include "stage/meshmodel.h"
#include "terrain/World.h"

namespace {

constexpr size_t kMaxVertices = 65535;

// Where a tile mesh's vertex goes: cell (x, z) of the chunk, layer y, height level h.
engine::Vector3 tileOffset(int x, int y, int z, uint32_t h) {
  return {gameSetting::tilewidth * static_cast<float>(x) * 0.01f,
          static_cast<float>(h) * World::kHeightStep + gameSetting::tiley * static_cast<float>(y) * gameSetting::yunit,
          gameSetting::tileheight * static_cast<float>(-z) * gameSetting::zunit};
}

// The row's mesh name for a word's variant; nullptr (logged) for a variant past its names.
const std::string* meshName(const TileDat& row, uint32_t word) {
  if (!row.othernames) return &row.tilename;
  // A word of 0x42000000 gives 66 after the shift and 2 after the mask; the bit masked off belongs
  // to the height level, here 1.
  uint32_t variant = (word >> 24) & 63u;
  if (variant >= row.othernames->size()) {
    engine::log::error("Other:", variant);
    return nullptr;
  }
  return &(*row.othernames)[variant];
}

// The reference holds until a new material is added. Tiles without a material share the list of
// the null entry.
std::vector<uint16_t>& indicesOf(World& world, const std::shared_ptr<engine::Material>& material) {
  for (auto& [m, list] : world.newTriangle)
    if (m == material) return list;
  world.newTriangle.emplace_back(material, std::vector<uint16_t>{});
  return world.newTriangle.back().second;
}

}  // namespace

void Chunk::ClearBuffers(World& world) {
  world.newVertices.clear();
  world.newUV.clear();
  world.newTriangle.clear();
}

void Chunk::InsertTile(World& world, int x, int y, int z, uint32_t word) {
  const TileDat* row = Find(world.TileSpr, word & World::kKeyMask);
  if (!row || row->type == TileDat::Type::animation || row->type == TileDat::Type::disable) return;
  const std::string* name = meshName(*row, word);
  const MeshData* data = name && world.meshmodels ? world.meshmodels->GetMesh(*name) : nullptr;
  if (!data || !data->mesh) return;
  const engine::Mesh& mesh = *data->mesh;
  const size_t base = world.newVertices.size();
  // Tested before anything is appended, so a tile goes in whole or not at all and the 16-bit
  // indices below cannot wrap. With 65,000 vertices in the buffers, a mesh of 600 is left out.
  if (base + mesh.vertices().size() > kMaxVertices) {
    engine::log::error("tile world: a chunk needs more than ", kMaxVertices, " vertices; ", *name, " is left out");
    return;
  }
  const engine::Vector3 offset = tileOffset(x, y, z, word >> 30);
  for (engine::Vector3 v : mesh.vertices()) world.newVertices.push_back(v + offset);
  const std::vector<engine::Vector4>& uv = mesh.uv(0);
  // Missing texture coordinates become zero, which keeps newUV as long as newVertices.
  for (size_t i = 0; i < mesh.vertices().size(); ++i)
    world.newUV.push_back(i < uv.size() ? engine::Vector2(uv[i].x, uv[i].y) : engine::Vector2());
  std::shared_ptr<engine::Material> material =
      data->materials && !data->materials->empty() ? data->materials->front() : nullptr;
  std::vector<uint16_t>& indices = indicesOf(world, material);
  for (uint16_t i : mesh.triangles(0)) indices.push_back(static_cast<uint16_t>(base + i));
}

std::optional<MeshData> Chunk::BuildMesh(World& world) {
  if (world.newVertices.empty()) return std::nullopt;
  auto mesh = std::make_shared<engine::Mesh>("chunk");
  mesh->SetVertices(world.newVertices);
  mesh->SetUVs(0, world.newUV);
  MeshData out{.mesh = mesh, .materials = std::vector<std::shared_ptr<engine::Material>>{}};
  int submesh = 0;
  // One order numbers both submeshes and materials, so material k belongs to submesh k.
  for (auto& [material, indices] : world.newTriangle) {
    mesh->SetTriangles(indices, submesh++);
    out.materials->push_back(material);
  }
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return out;
}

std::optional<MeshData> Chunk::GenerateChunkMesh(World& world, int px, int py, int pz, engine::Vector3) {
  ClearBuffers(world);
  // The word is read at the world cell but the tile is placed at the chunk cell, so the vertices
  // come out relative to the chunk.
  for (int x = 0; x < kSide; ++x)
    for (int z = 0; z < kSide; ++z) InsertTile(world, x, 0, z, world.Block(px + x, py, pz + z));
  return BuildMesh(world);
}

void AnimChunk::GenerateChunkMesh(World& world, int px, int py, int pz, engine::Vector3 position) {
  Ka7VelRenderer* batch = RenderFactory::dynamicRenderer();
  if (!batch) return;
  for (int x = 0; x < Chunk::kSide; ++x)
    for (int z = 0; z < Chunk::kSide; ++z) {
      const uint32_t word = world.Block(px + x, py, pz + z);
      const TileDat* row = Find(world.TileSpr, word & World::kKeyMask);
      // A frame count of zero has to stop here, because the tick is divided by it below.
      if (!row || row->type != TileDat::Type::animation || row->totalframe <= 0) continue;
      const std::string* name = meshName(*row, word);
      if (!name) continue;
      const std::vector<const MeshData*>& frames = world.animationFrames(*name, row->totalframe);
      // Tick 10 of a 4-frame tile shows frame 2. A frame without a mesh leaves the cell undrawn
      // for that tick.
      const MeshData* mesh = frames[static_cast<size_t>(world.frameTick % row->totalframe)];
      if (mesh) batch->insertMesh(mesh, position + tileOffset(x, 0, z, word >> 30));
    }
}
