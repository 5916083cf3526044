// Chunk meshes of the tile world: the static mesh of a chunk, the queues of edited chunks,
// the animated tiles' frame and the chunks the camera sees.

#include "engine/core/Log.h"
#include "render/Ka7VelRenderer.h"
#include "render/RenderFactory.h"
#include "stage/meshmodel.h"
#include "terrain/Chunk.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace terrain_test;

// Adds up the slots of all buffers, so it counts everything queued since the last Clear, whichever
// mesh or material it belongs to.
size_t instances() {
  size_t n = 0;
  for (const auto& [key, buf] : RenderFactory::dynamicRenderer()->renderLst()) n += buf.slots().size();
  return n;
}

class ChunkFixture : public TerrainFixture {
 protected:
  void SetUp() override { RenderFactory::init(); }
  // gtest calls TearDown before the fixture's destructor, so the factory is reset while the engine
  // is still alive.
  void TearDown() override { RenderFactory::Reset(); }
  // Every cell of chunk (ci, ck) set to the word.
  static void fill(World& w, int ci, int ck, uint32_t word) {
    // Writes the cells directly and without a bounds check: the chunk must lie wholly inside the
    // world, and initchunk has to run afterwards to build the meshes.
    for (int z = ck * 16; z < ck * 16 + 16; ++z)
      for (int x = ci * 16; x < ci * 16 + 16; ++x) w.data[size_t(x) + size_t(w.worldX) * z] = word;
  }
  // A view whose ground corners cover the given x and z ranges.
  static ViewCorners view(float left, float right, float nearZ, float farZ) {
    // Corner order is far left, far right, near right, near left.
    return {engine::Vector3(left, 0, farZ), engine::Vector3(right, 0, farZ), engine::Vector3(right, 0, nearZ),
            engine::Vector3(left, 0, nearZ)};
  }
};

TEST_F(ChunkFixture, AChunkOfStaticTilesIsOneMeshAndOneWithoutIsNone) {
  World* w = world();
  fill(*w, 0, 0, 15);
  fill(*w, 1, 0, 20);  // animated only
  // The shift binds before the or: key 15 in the low bits, height 2 from bit 30 up. The cell is
  // index 1 + 32 * 2 = 65.
  w->data[size_t(1) + 32 * 2] = 15u | 2u << 30;  // cell (1, 2), two levels up
  w->initchunk();
  ASSERT_EQ(w->staticMeshData.size(), 4u);
  ASSERT_TRUE(w->staticMeshData[0]);
  EXPECT_FALSE(w->staticMeshData[1]) << "animated tiles are not part of the static mesh";
  EXPECT_FALSE(w->staticMeshData[2]) << "key 0 is a disabled row";
  const engine::Mesh& mesh = *w->staticMeshData[0]->mesh;
  // 16 * 16 = 256 tiles of one triangle each give 768 vertices, and their shared material keeps
  // them in one submesh.
  EXPECT_EQ(mesh.vertexCount(), 256 * 3);
  EXPECT_EQ(mesh.subMeshCount(), 1);
  EXPECT_EQ(mesh.indexCount(0), 256 * 3);
  ASSERT_EQ(w->staticMeshData[0]->materials->size(), 1u);
  // Column 0 comes first, then its rows: cell (1, 2) is the 16 + 2 = 18th tile.
  engine::Vector3 v = mesh.vertices()[18 * 3];
  // The tile mesh's first vertex is (0, 0, 0), so vertex 18 * 3 = 54 shows the tile's own offset.
  EXPECT_NEAR(v.x, 0.24f, 1e-5f);
  EXPECT_NEAR(v.y, 2 * World::kHeightStep, 1e-5f);
  EXPECT_NEAR(v.z, -2 * 0.33941f, 1e-4f);
}

TEST_F(ChunkFixture, AVariantPastItsNamesIsLoggedAndDrawsNothing) {
  World* w = world(16, 16);
  w->data[0] = 8u | 5u << 24;  // row 8 has three names
  // The capture must exist before initchunk, which is where the message is logged.
  engine::LogCapture log;
  w->initchunk();
  EXPECT_TRUE(log.contains("Other:5"));
  EXPECT_FALSE(w->staticMeshData[0]);
}

TEST_F(ChunkFixture, AnEditQueuesItsChunkAndTheNeighboursItTouchesOnce) {
  struct Case {
    int x, z;
    std::vector<Point3> queued;
  };
  // Columns 15 and 16 lie on either side of a chunk border, so each edit queues both chunks, its
  // own first. Cell (16, 16) queues its own chunk, then the x neighbour, then the z neighbour, but
  // not the diagonal one. Column 40 is outside the 32 wide world and queues nothing.
  const std::vector<Case> cases = {
      {15, 3, {{0, 0, 0}, {1, 0, 0}}},
      {16, 3, {{1, 0, 0}, {0, 0, 0}}},
      {5, 5, {{0, 0, 0}}},
      {16, 16, {{1, 0, 1}, {0, 0, 1}, {1, 0, 0}}},
      {40, 3, {}},
  };
  World* w = world();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    // The cases share one world, so the queue is emptied between them. The second, identical
    // SetBlock shows that a chunk already queued is not added again.
    w->UpdateChunkList.clear();
    w->SetBlock(c.x, 0, c.z, 15);
    w->SetBlock(c.x, 0, c.z, 15);
    EXPECT_EQ(w->UpdateChunkList, c.queued);
  }
  // This setter fills chunkList, a separate queue from UpdateChunkList, by the same border rule.
  w->SetBlockAtAdd(15, 0, 3, 15);
  EXPECT_EQ(w->chunkList, (std::vector<Point3>{{0, 0, 0}, {1, 0, 0}}));
}

TEST_F(ChunkFixture, QueuedChunksAreRebuiltWhenTheQueueIsRun) {
  World* w = world();
  w->initchunk();
  ASSERT_FALSE(w->staticMeshData[0]);
  w->SetBlock(3, 0, 3, 15);
  EXPECT_FALSE(w->staticMeshData[0]) << "queued, not yet rebuilt";
  w->RefreshUpdateChunkList();
  EXPECT_TRUE(w->staticMeshData[0]);
  EXPECT_TRUE(w->UpdateChunkList.empty());
}

TEST_F(ChunkFixture, AnimatedTilesShowTheFrameOfTheTickAndOnlyChunksInViewAreDrawn) {
  World* w = world();
  fill(*w, 0, 0, 15);
  w->data[0] = 20;  // one animated cell in chunk (0, 0)
  w->initchunk();
  w->frameTick = 10;  // frame 2 of 4
  const engine::Vector3 p = w->getTilePosition(Point(0, 0));
  w->processAnim(view(p.x, p.x + 1, p.z - 1, p.z));
  const MeshData* frame2 = w->meshmodels->GetMesh("wave-2");
  ASSERT_NE(frame2, nullptr);
  // A buffer is found by its material and mesh together, so finding it with frame 2's mesh proves
  // which frame was drawn.
  const RenderBuf* wave = RenderFactory::dynamicRenderer()->find((*frame2->materials)[0].get(), frame2->mesh.get());
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->slots().size(), 1u);
  EXPECT_EQ(instances(), 2u) << "the chunk's static mesh and the one animated tile";

  // Without this the two instances of the first view would still be counted below.
  RenderFactory::dynamicRenderer()->Clear();
  w->processAnim(view(-100, -90, p.z - 1, p.z));
  EXPECT_EQ(instances(), 0u) << "a view left of the world sees no chunk";
}

TEST_F(ChunkFixture, AWorldTwentyWideHasOneChunkColumn) {
  World* w = world(20, 20);
  for (uint32_t& cell : w->data) cell = 15;
  w->initchunk();
  // 20 / 16 leaves one whole chunk each way, so a single mesh slot.
  ASSERT_EQ(w->staticMeshData.size(), 1u);
  EXPECT_EQ(w->staticMeshData[0]->mesh->vertexCount(), 256 * 3) << "columns 16 to 19 belong to no chunk";
}

}  // namespace
