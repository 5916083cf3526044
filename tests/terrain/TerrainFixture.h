#pragma once
// A tile world on a resources root of its own: the shipped shaders and materials, a tile
// table, an object table and one-triangle tile meshes ("tilemesh/quad", "tilemesh/edge",
// "tilemesh/wave-0..3"), written before the engine indexes the folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/LzmaAlone.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "stage/MeshModelFile.h"
#include "terrain/World.h"
#include "tests/support/SourceRoot.h"

namespace terrain_test {

namespace fs = std::filesystem;

inline const char* kTileTable =
    "0,disable\n"
    "8,statictile,edge,edge,edge\n"
    "15,statictile,quad\n"
    "16,statictile,quad\n"
    "20,animation,4,wave\n"
    "47,swaptype,15\n";

// Draws what it is told, in order; then zeros.
class ScriptedRandom : public engine::IRandom {
 public:
  std::vector<int> ints;
  bool middleFloats = false;  // floats at the middle of their range, else at its start
  int Range(int a, int b) override {
    if (b <= a) return a;
    int v = next_ < ints.size() ? ints[next_++] : a;
    return std::clamp(v, a, b - 1);
  }
  float Range(float a, float b) override { return middleFloats ? (a + b) / 2 : a; }
  float Value() override { return 0; }
  size_t Index(size_t) override { return 0; }
  void Seed(uint64_t) override {}

 private:
  size_t next_ = 0;
};

class TerrainFixture : public ::testing::Test {
 protected:
  TerrainFixture() : root_(fs::temp_directory_path() / ("terrain-test-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_ / "TileTable");
    fs::copy(test_support::SourceRoot() / "resources/shaders", root_ / "shaders", fs::copy_options::recursive);
    fs::copy(test_support::SourceRoot() / "resources/materials", root_ / "materials", fs::copy_options::recursive);
    text("TileTable/TileTable.txt", kTileTable);
    text("TileTable/ObjectTable.txt", "0,quad\n");
    for (const char* name : {"quad", "edge", "wave-0", "wave-1", "wave-2", "wave-3"}) mesh(name);
    World::ResetInstance();
  }
  ~TerrainFixture() override {
    eng_.reset();
    World::ResetInstance();
    fs::remove_all(root_);
  }

  void text(const std::string& path, const std::string& content) { std::ofstream(root_ / path) << content; }
  // One triangle of material "tile": (0,0,0), (0,0.1,0), (0.1,0,0).
  void mesh(const std::string& name) {
    MeshModelFile f;
    f.materials = {"tile"};
    f.positions = {{0, 0, 0}, {0, 0.1f, 0}, {0.1f, 0, 0}};
    f.uvs = {{0, 0}, {0, 1}, {1, 0}};
    f.submeshes = {{0, 1, 2}};
    std::vector<uint8_t> bytes = LzmaAlone::Compress(*WriteMeshModelFile(f, name));
    fs::create_directories(root_ / "tilemesh");
    std::ofstream(root_ / "tilemesh" / (name + ".bytes"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  engine::Engine& eng() {
    if (!eng_) eng_ = std::make_unique<engine::Engine>(engine::Engine::Desc{.resourcesRoot = root_});
    return *eng_;
  }
  // An empty world of the size, with its tables and meshes.
  World* world(int x = 32, int z = 32) {
    World* w = eng().scene.CreateObject("world")->AddComponent<World>();
    w->randomOverride = &random;
    w->worldX = x;
    w->worldZ = z;
    w->initdata();
    w->tileInit();
    return w;
  }
  static void setCorner(World& w, int x, int z, uint8_t v) { w.transData[size_t(x) + size_t(w.worldX) * z] = v; }

  ScriptedRandom random;
  fs::path root_;
  std::unique_ptr<engine::Engine> eng_;
};

}  // namespace terrain_test
