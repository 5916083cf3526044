// The tile world's chunks: the grid of 16 x 16 chunks, the rebuild queues, the prebuilt
// static meshes and the per-frame draw of the chunks in view.

#include <algorithm>

#include "core/gameSetting.h"
#include "render/Ka7VelRenderer.h"
#include "render/RenderFactory.h"
#include "stage/meshmodel.h"
#include "terrain/Chunk.h"
#include "terrain/World.h"

namespace {

// Rounds towards minus infinity for a positive b. Tile -1 with b 16 gives -((1 + 15) / 16) = -1,
// where plain division gives 0 and would put it in chunk 0.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void addOnce(std::vector<Point3>& list, Point3 p) {
  if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

}  // namespace

// A partial chunk at the far edge is dropped: 40 tiles at chunkSize 16 make 2 chunks, and tiles 32
// to 39 lie in none.
int World::chunkCountX() const { return std::max(1, worldX / chunkSize); }
int World::chunkCountY() const { return std::max(1, worldY / chunkSize); }
int World::chunkCountZ() const { return std::max(1, worldZ / chunkSize); }
// x runs fastest, then z, then y: with 4 chunks along x and 3 along z, chunk (1, 1, 2) is 1 + 4 *
// (2 + 3 * 1) = 21.
int World::chunkSlot(int i, int j, int k) const { return i + chunkCountX() * (k + chunkCountZ() * j); }

// The tile's own chunk comes first, then those whose face it touches. At size 16, x = 16 lies in
// chunk 1 and x - 1 in chunk 0, so both are returned; x = 17 adds no x neighbour. A tile outside
// the grid yields nothing.
std::vector<Point3> World::chunksAround(int x, int y, int z) const {
  const int s = chunkSize, cx = chunkCountX(), cy = chunkCountY(), cz = chunkCountZ();
  const Point3 p(floorDiv(x, s), floorDiv(y, s), floorDiv(z, s));
  std::vector<Point3> out;
  if (p.x < 0 || p.x >= cx || p.y < 0 || p.y >= cy || p.z < 0 || p.z >= cz) return out;
  out.push_back(p);
  if (floorDiv(x - 1, s) != p.x && p.x > 0) out.emplace_back(p.x - 1, p.y, p.z);
  if (floorDiv(x + 1, s) != p.x && p.x + 1 < cx) out.emplace_back(p.x + 1, p.y, p.z);
  if (floorDiv(y - 1, s) != p.y && p.y > 0) out.emplace_back(p.x, p.y - 1, p.z);
  if (floorDiv(y + 1, s) != p.y && p.y + 1 < cy) out.emplace_back(p.x, p.y + 1, p.z);
  if (floorDiv(z - 1, s) != p.z && p.z > 0) out.emplace_back(p.x, p.y, p.z - 1);
  if (floorDiv(z + 1, s) != p.z && p.z + 1 < cz) out.emplace_back(p.x, p.y, p.z + 1);
  return out;
}

void World::UpdateChunk(int x, int y, int z) {
  for (Point3 p : chunksAround(x, y, z)) addOnce(UpdateChunkList, p);
}

// This queue is flushed by UpdateChunkAt() without arguments, the other by RefreshUpdateChunkList;
// a chunk in both is built twice.
void World::AddUpdateBlockAt(int x, int y, int z) {
  for (Point3 p : chunksAround(x, y, z)) addOnce(chunkList, p);
}

void World::rebuildChunk(Point3 c) {
  const size_t slot = static_cast<size_t>(chunkSlot(c.x, c.y, c.z));
  if (slot >= staticMeshData.size()) return;  // no chunks built yet
  staticMeshData[slot] = Chunk::GenerateChunkMesh(*this, c.x * chunkSize, c.y * chunkSize, c.z * chunkSize,
                                                  getTilePosition(Point(c.x * chunkSize, c.z * chunkSize)));
}

void World::UpdateChunkAt(int x, int y, int z) {
  for (Point3 p : chunksAround(x, y, z)) rebuildChunk(p);
}

void World::UpdateChunkAt() {
  // Building must not add to chunkList, as growth would invalidate this loop.
  for (Point3 p : chunkList) rebuildChunk(p);
  chunkList.clear();
}

void World::RefreshUpdateChunkList() {
  for (Point3 p : UpdateChunkList) rebuildChunk(p);
  UpdateChunkList.clear();
}

void World::initgame() {
  staticMeshData.clear();
  Chunk::ClearBuffers(*this);
}

void World::initchunk() {
  UpdateChunkList.clear();
  const int cx = chunkCountX(), cy = chunkCountY(), cz = chunkCountZ();
  // The table is sized before the loop because rebuildChunk ignores slots past its end.
  staticMeshData.assign(static_cast<size_t>(cx) * cy * cz, std::nullopt);
  for (int i = 0; i < cx; ++i)
    for (int j = 0; j < cy; ++j)
      for (int k = 0; k < cz; ++k) rebuildChunk(Point3(i, j, k));
}

void World::newgame() {
  chunkList.clear();
  initchunk();
}

// Frames are looked up as "name-0", "name-1" and so on, then cached by name. Asking for another
// frame count replaces the cached list, and entries stay null when there is no meshmodels.
const std::vector<const MeshData*>& World::animationFrames(const std::string& name, int frames) {
  auto it = animFrames_.find(name);
  if (it != animFrames_.end() && static_cast<int>(it->second.size()) == frames) return it->second;
  std::vector<const MeshData*> found(static_cast<size_t>(frames), nullptr);
  if (meshmodels)
    for (int f = 0; f < frames; ++f) found[static_cast<size_t>(f)] = meshmodels->GetMesh(name + "-" + std::to_string(f));
  return animFrames_[name] = std::move(found);
}

void World::processAnim(const ViewCorners& corners) {
  Ka7VelRenderer* batch = RenderFactory::dynamicRenderer();
  const float tileWidth = gameSetting::tilewidth * 0.01f, rowStep = gameSetting::tileheight * gameSetting::zunit;
  const int cx = chunkCountX(), cy = chunkCountY(), cz = chunkCountZ();
  for (int i = 0; i < cx; ++i)
    for (int j = 0; j < cy; ++j)
      for (int k = 0; k < cz; ++k) {
        const engine::Vector3 p = getTilePosition(Point(i * chunkSize, k * chunkSize));
        // The position is taken as the middle of the chunk's first tile, so half a tile leads to
        // its corner; rows run towards smaller z.
        const float left = p.x - tileWidth * 0.5f, top = p.z + rowStep * 0.5f;
        const bool seen = !(corners[1].x < left || corners[0].x > left + tileWidth * chunkSize ||
                            corners[0].z < top - rowStep * chunkSize || corners[2].z > top);
        if (!seen) continue;
        const size_t slot = static_cast<size_t>(chunkSlot(i, j, k));
        // Without a renderer or a built mesh the static part is skipped, but the animated tiles
        // below are still generated.
        if (batch && slot < staticMeshData.size() && staticMeshData[slot]) batch->insertMesh(&*staticMeshData[slot], p);
        AnimChunk::GenerateChunkMesh(*this, i * chunkSize, j * chunkSize, k * chunkSize, p);
      }
}
