#pragma once
// The tile world: a corner-based terrain of X x Z cells (one layer in practice). Each cell
// word holds a tile key chosen from the four corner values round it (or a sand or hill
// pattern), a variant and a height level; each cell has a 4 x 4 grid of object slots.
// Authoring code loads, edits, generates and saves it; the stage's placed objects read it
// through ITileWorld (tiles()).
//
//   World* world = go->AddComponent<World>();   // the first enabled World is World::Instance()
//   world->tileInit();                          // tables and meshes from resources
//   world->LoadFromResource("map/world-0");     // cell words rebuilt from the corners
//   world->settransblock(3, 0, 4, 1);           // a corner set; the nine cells round it redrawn
//   world->processAnim(rig.worldCorners);       // each frame: the chunks in view, batched
//
// Cell word: bits 0-23 tile key, 24-29 variant (an index into the row's names), 30-31 height.
// Everything runs on the main thread; draws use the engine's random service.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "actors/TileWorld.h"
#include "core/Point.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Plane.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "render/MeshData.h"
#include "stage/CameraLimits.h"
#include "terrain/TileTable.h"

class meshmodel;
class MapHandler;
class BSPNode;
class FractalNode;

namespace engine {
class IRandom;
class Material;
}

class World : public engine::Component {
 public:
  static constexpr uint32_t kKeyMask = 0x00FFFFFF;
  static constexpr float kHeightStep = 0.06729294f;  // world units per height level
  static constexpr int kMaxSide = 4096;              // cells per side a file may give

  World();
  ~World() override;
  World(const World&) = delete;

  // The first World enabled, while it lives; none before.
  static World* Instance() { return msInstance.get(); }
  static void ResetInstance() { msInstance = nullptr; }  // tests

  std::vector<uint32_t> data;          // cell words, X*Y*Z
  std::vector<uint8_t> transData;      // corner values, (X+2)*(Z+2), row stride X
  std::vector<uint8_t> sandtransData;  // X*Y*Z
  std::array<std::vector<uint8_t>, 3> hilltransData;  // per height level 0-2
  std::vector<int32_t> objectData;     // 16*X*Z slots; v > 0 names object row v - 1
  int32_t worldX = 32, worldY = 1, worldZ = 32;
  int32_t chunkSize = 16;
  std::unique_ptr<meshmodel> meshmodels;
  TileRows TileSpr, objectSpr;
  int32_t frameTick = 0;
  // Prebuilt static chunk meshes, one slot per chunk (none for an empty chunk).
  std::vector<std::optional<MeshData>> staticMeshData;
  std::vector<Point3> UpdateChunkList, chunkList;
  // Shared chunk-build buffers, cleared and reused by every build: vertices, uvs, and the
  // index list of each material in the order it was first met.
  std::vector<engine::Vector3> newVertices;
  std::vector<engine::Vector2> newUV;
  std::vector<std::pair<std::shared_ptr<engine::Material>, std::vector<uint16_t>>> newTriangle;

  void OnEnable() override;
  void Update() override { ++frameTick; }

  // ---- Queries
  engine::Vector3 getTilePosition(Point p) const;
  Point getTilePoint(engine::Vector3 position) const;
  static engine::Vector3 getTilePos(engine::Vector3 localPos);
  uint32_t Block(int x, int y, int z) const;
  int32_t BlockObject(int x, int y, int z) const;
  int gettransblock(int x, int y, int z) const;
  int gettile(int x, int y, int z) const;
  int getsandtansblock(int x, int y, int z) const;
  int getsandtile(int x, int y, int z) const;
  int gethilltransblock(int x, int level, int z) const;
  int gethilltile(int x, int level, int z) const;
  int gettemptransblock(int x, int y, int z, std::span<const uint8_t> temp) const;
  std::optional<Point> GetNearTile(int x, int y, int layer, uint32_t tileindex) const;
  bool visiblegrassline(int px, int pz) const;
  bool visiblesandline(int px, int pz) const;
  bool visiblesoilline(int px, int pz) const;
  static float tileturm();
  static float tilehalfturm() { return tileturm() * 0.5f; }
  static float PerlinNoise(float, float, float, float, float, float) { return 1.0f; }
  static engine::Vector3 Plane3Intersect(const engine::Plane& p1, const engine::Plane& p2, const engine::Plane& p3);

  // ---- Editing
  void SetBlock(int x, int y, int z, uint32_t block);
  void SetBlockAt(int x, int y, int z, uint8_t block);
  void SetBlockAt(engine::Vector3 position, uint8_t block);
  void SetBlockAtAdd(int x, int y, int z, uint8_t block);
  void setobjectblock(int x, int y, int z, int32_t block);
  void settransblock(int x, int y, int z, int block);
  void setsandtransblock(int x, int y, int z, int block);
  void sethilltransblock(int x, int y, int z, int block);

  // ---- Lifecycle and files
  void initdata();
  void tileInit();
  // A bad file is logged and changes nothing; no bytes do nothing.
  bool LoadFromMemory(std::span<const uint8_t> bytes);
  bool Load(const std::filesystem::path& path);
  bool LoadFromResource(std::string_view path);
  bool Save(const std::filesystem::path& path) const;
  int setData(int wX, int wY, int wZ, std::span<const uint8_t> bytes, int offset);
  void loadmeshes() {}

  // ---- Chunks (the play view)
  int chunkCountX() const;
  int chunkCountY() const;
  int chunkCountZ() const;
  int chunkSlot(int i, int j, int k) const;
  void initgame();
  void initchunk();
  void newgame();
  void UpdateChunk(int x, int y, int z);
  void AddUpdateBlockAt(int x, int y, int z);
  // Rebuilds the static meshes of the queued chunks now.
  void UpdateChunkAt(int x, int y, int z);
  void UpdateChunkAt();
  void RefreshUpdateChunkList();
  // Each frame, after the per-frame batch was cleared: every chunk in view and its animated tiles.
  void processAnim(const ViewCorners& corners);

  // ---- Generation
  void generateterrain();
  void split(BSPNode& node);
  void split(FractalNode& node);
  void PathDepth(BSPNode& node, MapHandler& grid, int MaxRate);
  void midPointEllipse(MapHandler& grid, int xc, int yc, int rx, int ry, int color);
  void setpixel(MapHandler& grid, int x, int y, int col);
  void line(MapHandler& grid, int x1, int y1, int x2, int y2);

  // What the stage's placed objects read.
  ITileWorld& tiles() { return tiles_; }

  // The random draws of edits and generation; the engine's own unless a test sets one.
  engine::IRandom& random();
  engine::IRandom* randomOverride = nullptr;

 private:
  class Tiles : public ITileWorld {
   public:
    explicit Tiles(World& w) : w_(w) {}
    engine::Vector3 getTilePosition(Point p) const override { return w_.getTilePosition(p); }
    int32_t worldX() const override { return w_.worldX; }
    void LoadAndCache(std::string_view fileName, float scale) override;
    const MeshData* GetMesh(std::string_view name) const override;

   private:
    World& w_;
  };

  bool inside(int x, int y, int z) const;
  size_t cellIndex(int x, int y, int z) const;
  // A variant for a new key: the current one when the key stays, else a fresh draw.
  uint32_t variantFor(uint32_t current, int key);
  void rebuildChunk(Point3 chunk);
  // The chunks of cell (x, y, z) and its edge neighbours, in queue order.
  std::vector<Point3> chunksAround(int x, int y, int z) const;

  friend class AnimChunk;
  // Frame meshes of animated tiles by name, found once ("<name>-<frame>").
  const std::vector<const MeshData*>& animationFrames(const std::string& name, int frames);
  std::map<std::string, std::vector<const MeshData*>, std::less<>> animFrames_;

  static inline engine::Handle<World> msInstance;
  Tiles tiles_{*this};
};
