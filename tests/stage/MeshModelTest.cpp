// Mesh models: the file reader's refusals, the cache's slot table and keys, the writer and
// reader against each other, mirroring, and Copy of MeshData.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/LzmaAlone.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "stage/ByteReader.h"
#include "stage/MeshModelFile.h"
#include "stage/meshmodel.h"
#include "stage/modelobject.h"
#include "tests/support/SourceRoot.h"

namespace {

using engine::Vector2;
using engine::Vector3;
namespace fs = std::filesystem;

// The tolerance is absolute and applies to each component, which absorbs float rounding in
// transforms and scales at the small coordinates used here.
void expectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// One triangle per material name, each over its own three vertices.
MeshModelFile triangles(std::vector<std::string> names) {
  MeshModelFile f;
  f.materials = std::move(names);
  for (std::size_t s = 0; s < f.materials.size(); ++s) {
    // Each triangle is shifted by its submesh number, so no two submeshes cover the same
    // positions.
    float x = static_cast<float>(s);
    // Taken before the insert, while the size is still the index of this triangle's first vertex.
    // For the second name it is 3, giving indices 3, 4, 5.
    uint16_t b = static_cast<uint16_t>(f.positions.size());
    f.positions.insert(f.positions.end(), {{x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}});
    f.uvs.insert(f.uvs.end(), {{0, 0}, {0, 1}, {1, 0}});
    f.submeshes.push_back({b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2)});
  }
  return f;
}

// The writer's result is dereferenced without a check, so pass only a model that the writer
// accepts.
std::vector<uint8_t> packed(const MeshModelFile& f) {
  return LzmaAlone::Compress(*WriteMeshModelFile(f, "test"));
}

// A resources root of its own: the shipped shaders, materials and meshes, plus the test's
// files, which are put before the engine (whose resources index the folder once) is made.
class MeshModels : public ::testing::Test {
 protected:
  // The random suffix keeps test runs going on at the same time out of each other's folders. No
  // engine is made here, so a test can still add or remove files first.
  MeshModels()
      : root_(fs::temp_directory_path() / ("meshmodel-test-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_);
    fs::copy(test_support::SourceRoot() / "resources/shaders", root_ / "shaders",
             fs::copy_options::recursive);
    fs::copy(test_support::SourceRoot() / "resources/materials", root_ / "materials",
             fs::copy_options::recursive);
    fs::copy(test_support::SourceRoot() / "resources/meshes", root_ / "meshes", fs::copy_options::recursive);
  }
  ~MeshModels() override {
    // The engine goes before its folder, so nothing that reads from the root outlives it.
    eng_.reset();
    fs::remove_all(root_);
  }
  // The path is relative to the root and has no extension, as in resource names; ".bytes" is added
  // here. The stream is a temporary, so the file is flushed and closed by the time this returns.
  void put(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / (path + ".bytes"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  engine::Engine& eng() {
    // Made on first use. Since res() and scene() come through here too, the first call to any of
    // the three ends the time for put().
    if (!eng_) eng_ = std::make_unique<engine::Engine>(engine::Engine::Desc{.resourcesRoot = root_});
    return *eng_;
  }
  engine::Resources& res() { return eng().resources; }
  engine::Scene& scene() { return eng().scene; }

  fs::path root_;
  std::unique_ptr<engine::Engine> eng_;
};

TEST_F(MeshModels, ShippedModelsLoadWithTheirTableMaterialsAndScale) {
  meshmodel models(res());
  ASSERT_EQ(models.materials().size(), 5u);
  const char* keys[] = {"tile", "tileshdow", "tileanimation", "environmentObject", "item"};
  // The order matters as well as the names: later tests pick materials by index, such as 0 for
  // tile, 3 for environmentObject and 4 for item.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(models.materials()[i].first, keys[i]);
    EXPECT_NE(models.materials()[i].second, nullptr);
  }
  models.LoadAndCache("meshes/barricade", 1.0f);
  models.LoadAndCache("meshes/itembox", 2.0f);
  const MeshData* barricade = models.GetMesh("barricade");
  const MeshData* box = models.GetMesh("itembox");
  ASSERT_TRUE(barricade && box);
  ASSERT_EQ(barricade->mesh->subMeshCount(), 2);
  EXPECT_EQ((*barricade->materials)[0], models.materials()[3].second);
  EXPECT_EQ((*barricade->materials)[1], models.materials()[1].second);
  EXPECT_EQ((*box->materials)[0], models.materials()[4].second);
  // The stored box is half a unit on a side; scale 2 makes it one.
  expectNear(box->mesh->bounds().size(), {1, 1, 1});
  EXPECT_EQ(models.GetMesh("meshes/itembox"), nullptr);  // keyed by the last part only
}

TEST_F(MeshModels, TheFirstModelUnderAKeyIsKept) {
  // Same last part, different folder, so both paths compete for the key "itembox".
  put("other/itembox", packed(triangles({"tile"})));
  meshmodel models(res());
  models.LoadAndCache("meshes/itembox", 2.0f);
  const MeshData* first = models.GetMesh("itembox");
  ASSERT_TRUE(first);
  // Holding a share keeps the first mesh alive, so the address compared below cannot have been
  // reused by a replacement.
  const auto mesh = first->mesh;
  // Had this load replaced the entry, the half-unit box would measure 2.5 on a side instead of 1.
  models.LoadAndCache("meshes/itembox", 5.0f);
  models.LoadAndCache("other/itembox", 1.0f);
  EXPECT_EQ(models.GetMesh("itembox")->mesh, mesh);
  expectNear(mesh->bounds().size(), {1, 1, 1});
}

// An empty, unknown or unloadable name keeps its slot empty, so the submeshes after it keep
// their own materials; loadMeshModel leaves empty names out of its list altogether.
TEST_F(MeshModels, EmptyAndUnknownNamesKeepTheirSlot) {
  // Removed before res() makes the engine. The name stays in the table but its material cannot
  // load, which is a different case from a name the table lacks.
  fs::remove(root_ / "materials/tileanimation.json");
  put("meshes/slots", packed(triangles({"tile", "", "nosuch", "tileanimation", "item"})));
  meshmodel models(res());
  engine::LogCapture log;
  models.LoadAndCache("meshes/slots", 1.0f);
  const MeshData* d = models.GetMesh("slots");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->mesh->subMeshCount(), 5);
  const auto& m = *d->materials;
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0], models.materials()[0].second);
  EXPECT_EQ(m[1], nullptr);
  EXPECT_EQ(m[2], nullptr);
  EXPECT_EQ(m[3], nullptr);
  EXPECT_EQ(m[4], models.materials()[4].second);
  // One message each for the empty name, "nosuch" and "tileanimation".
  EXPECT_EQ(log.count("has no material"), 3);

  engine::GameObject* o = scene().CreateObject("o");
  auto bytes = res().loadBytes("meshes/slots");
  ASSERT_TRUE(modelobject::loadMeshModel(res(), *bytes, "meshes/slots", o, false));
  auto* r = o->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mesh->subMeshCount(), 5);
  // Five names less the empty one. The list closes up, so from here on a material's index is one
  // below its submesh: item is submesh 4 but material 3.
  ASSERT_EQ(r->materials.size(), 4u);  // "Materials/tile", nosuch, tileanimation, item
  EXPECT_EQ(r->materials[0], engine::LoadMaterial(res(), "materials/tile"));
  EXPECT_EQ(r->materials[1], nullptr);
  EXPECT_EQ(r->materials[2], nullptr);
  EXPECT_EQ(r->materials[3], engine::LoadMaterial(res(), "materials/item"));
}

TEST_F(MeshModels, BrokenFilesAreRefusedByNameAndNothingIsCached) {
  // Writes a well-formed start: a byte 1, the number of materials, then that many names. Each case
  // below continues from it and goes wrong in one place.
  auto header = [](uint8_t m) {
    ByteWriter w;
    w.u8(1);
    w.u8(m);
    for (int i = 0; i < m; ++i) w.str8("tile");
    return w;
  };
  auto vertices = [](ByteWriter& w, uint16_t v) {
    w.u16(v);
    // Five floats a vertex, three for the position and two for the uv, so 3 vertices take 15
    // floats.
    for (int i = 0; i < v * 5; ++i) w.f32(static_cast<float>(i));
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> plain;
  };
  std::vector<Case> cases;
  {
    ByteWriter w = header(3);
    w.bytes.resize(w.bytes.size() - 2);  // the last name cut short
    cases.push_back({"name beyond the end", w.bytes});
  }
  {
    ByteWriter w = header(1);
    // 1000 vertices need 5000 floats, or 20000 bytes, and only 4 bytes follow.
    w.u16(1000);
    w.f32(0);
    cases.push_back({"vertex count beyond the end", w.bytes});
  }
  {
    ByteWriter w = header(1);
    vertices(w, 3);
    // The count is 16 bits wide but each index takes 32, so 60000 of them need 240000 bytes; again
    // only 4 follow.
    w.u16(60000);
    w.i32(0);
    cases.push_back({"index count beyond the end", w.bytes});
  }
  {
    // Two materials call for two index lists, and the data stops after the first.
    ByteWriter w = header(2);
    vertices(w, 3);
    w.u16(3);
    for (int i : {0, 1, 2}) w.i32(i);
    cases.push_back({"second list missing", w.bytes});
  }
  // 3 is one past the last vertex and -1 lies below the first. 65535 is what -1 becomes in 16
  // bits, and 1 << 20 becomes 0 there, so the range check has to come before the indices are
  // narrowed to uint16_t.
  for (int32_t bad : {3, -1, 65535, 1 << 20}) {
    ByteWriter w = header(1);
    vertices(w, 3);
    w.u16(3);
    for (int i : {0, bad, 2}) w.i32(i);
    cases.push_back({"index outside the vertices", w.bytes});
  }
  {
    ByteWriter w = header(1);
    vertices(w, 3);
    // All four indices are in range; only the count, not a multiple of 3, is wrong.
    w.u16(4);
    for (int i : {0, 1, 2, 0}) w.i32(i);
    cases.push_back({"not whole triangles", w.bytes});
  }
  // The container is sound in all of these, so the refusal has to come from the model reader
  // rather than from unpacking.
  for (std::size_t i = 0; i < cases.size(); ++i)
    put("meshes/bad" + std::to_string(i), LzmaAlone::Compress(cases[i].plain));
  std::vector<uint8_t> notLzma = packed(triangles({"tile"}));
  notLzma.resize(notLzma.size() - 1);
  put("meshes/notlzma", notLzma);
  // Added after the loop that writes the numbered files, so it has no "bad" file of its own. It
  // must stay last, because the loop below recognises it by position.
  cases.push_back({"truncated container", {}});

  meshmodel models(res());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string path = i + 1 == cases.size() ? "meshes/notlzma" : "meshes/bad" + std::to_string(i);
    // A new capture for each case, so the count of one belongs to this file alone.
    engine::LogCapture log;
    models.LoadAndCache(path, 1.0f);
    // Dropping the 7 characters of "meshes/" leaves the cache key.
    EXPECT_EQ(models.GetMesh(path.substr(7)), nullptr);
    EXPECT_EQ(log.count(engine::LogItem::ResourceBadFormat), 1);
    EXPECT_TRUE(log.contains(path));

    engine::GameObject* o = scene().CreateObject("o");
    auto bytes = res().loadBytes(path);
    // The direct loader must refuse the same bytes, and must do so without leaving a half-built
    // renderer on the object.
    EXPECT_FALSE(modelobject::loadMeshModel(res(), *bytes, path, o, false));
    EXPECT_EQ(o->GetComponent<engine::MeshRenderer>(), nullptr);
  }
}

// A root, a child and a grandchild with meshes, placed and scaled, and a "FloorMesh" left out.
struct SavedScene {
  engine::GameObject* root;
  std::shared_ptr<engine::Material> wood, stone;
  std::vector<Vector3> world;  // the gathered world positions, in gathering order
};

SavedScene buildScene(engine::Scene& scene, engine::Resources& res) {
  SavedScene s;
  s.wood = engine::LoadMaterial(res, "materials/environmentObject");
  s.stone = engine::LoadMaterial(res, "materials/tile");
  // Expects exactly three vertices, to match the three uvs and the single triangle.
  auto mesh = [](std::vector<Vector3> v) {
    auto m = std::make_shared<engine::Mesh>("m");
    m->SetVertices(std::move(v));
    m->SetUVs(0, std::vector<Vector2>{{0, 0}, {0, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2}, 0);
    return m;
  };
  s.root = scene.CreateObject("root");
  s.root->transform()->localPosition = {10, 0, 0};
  engine::GameObject* child = scene.CreateObject("child", s.root);
  child->transform()->localPosition = {0, 2, 0};
  // The scale also stretches the grandchild's offset: its origin lands at x 10 + 2 * 1 = 12.
  child->transform()->localScale = {2, 2, 2};
  engine::GameObject* grandchild = scene.CreateObject("grandchild", child);
  grandchild->transform()->localPosition = {1, 0, 0};
  // It has a valid mesh and a material like the others, so only its name can keep it out. If it
  // were gathered, the vertex count would be 9 instead of 6.
  engine::GameObject* floor = scene.CreateObject("FloorMesh", s.root);

  auto* rc = child->AddComponent<engine::MeshRenderer>();
  rc->mesh = mesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  rc->setSharedMaterial(s.wood);
  auto* rg = grandchild->AddComponent<engine::MeshRenderer>();
  rg->mesh = mesh({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}});
  rg->setSharedMaterial(s.stone);
  auto* rf = floor->AddComponent<engine::MeshRenderer>();
  rf->mesh = mesh({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}});
  rf->setSharedMaterial(s.stone);
  // child: (10,2,0) + 2v; grandchild: (10,2,0) + 2 * ((1,0,0) + v)
  s.world = {{10, 2, 0}, {10, 4, 0}, {12, 2, 0}, {12, 2, 2}, {12, 4, 2}, {14, 2, 2}};
  return s;
}

TEST_F(MeshModels, SavedWithAPivotLoadsAtWorldMinusPivotTimesScale) {
  SavedScene s = buildScene(scene(), res());
  // Different on each axis, so a swapped or dropped component shows up.
  const Vector3 pivot{1, 2, 3};
  ASSERT_TRUE(modelobject::saveMeshModel(root_ / "meshes/fence.bytes", s.root->transform(), pivot));
  // The fixture's resources indexed the folder before fence.bytes existed. A second set, made
  // after the save, finds it.
  engine::Resources fresh(root_);
  meshmodel models(fresh);
  models.LoadAndCache("meshes/fence", 1.5f);
  const MeshData* d = models.GetMesh("fence");
  ASSERT_TRUE(d);
  // Each mesh once, the floor left out; materials in the order first met.
  ASSERT_EQ(d->mesh->vertexCount(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The first vertex, for example: (10,2,0) - (1,2,3) = (9,0,-3), times 1.5 gives (13.5,0,-4.5).
    expectNear(d->mesh->vertices()[i], (s.world[i] - pivot) * 1.5f);
  }
  ASSERT_EQ(d->mesh->subMeshCount(), 2);
  EXPECT_EQ(d->mesh->triangles(0), (std::vector<uint16_t>{0, 1, 2}));
  // The second mesh's own indices were 0, 1, 2; they move up by the 3 vertices gathered before it.
  EXPECT_EQ(d->mesh->triangles(1), (std::vector<uint16_t>{3, 4, 5}));
  // Compared with this cache's table and not with s.wood, which was loaded through the fixture's
  // resources instead of fresh.
  EXPECT_EQ((*d->materials)[0], models.materials()[3].second);  // environmentObject
  EXPECT_EQ((*d->materials)[1], models.materials()[0].second);  // tile
}

TEST_F(MeshModels, MakeMeshModelCombinesInWorldSpaceUnderTheRoot) {
  SavedScene s = buildScene(scene(), res());
  engine::GameObject* merged = modelobject::makeMeshModel(s.root->transform(), {1, 2, 3});
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->parent(), s.root);
  // The parent stands at x 10, yet the merged object sits at the world origin. That is what lets
  // its vertices be world positions without being moved a second time.
  expectNear(merged->transform()->position(), {0, 0, 0});
  auto* r = merged->GetComponent<engine::MeshRenderer>();
  ASSERT_EQ(r->mesh->vertexCount(), 6);
  // No pivot is taken off here, unlike in the saved file: the vertices equal the gathered world
  // positions.
  for (int i = 0; i < 6; ++i) expectNear(r->mesh->vertices()[i], s.world[i]);
  // The renderer shares the scene's own material objects, in the order first met.
  EXPECT_EQ(r->materials, (std::vector<std::shared_ptr<engine::Material>>{s.wood, s.stone}));
  EXPECT_EQ(r->mesh->triangles(1), (std::vector<uint16_t>{3, 4, 5}));
}

// Mirrored: x negated, every triangle's winding reversed, so each face's normal is the
// stored one reflected in x (still facing outwards).
TEST_F(MeshModels, MirrorReflectsInXAndKeepsFacesOutwards) {
  auto bytes = res().loadBytes("meshes/barricade");
  ASSERT_TRUE(bytes);
  engine::GameObject* plain = scene().CreateObject("plain");
  engine::GameObject* mirrored = scene().CreateObject("mirrored");
  ASSERT_TRUE(modelobject::loadMeshModel(res(), *bytes, "barricade", plain, false));
  ASSERT_TRUE(modelobject::loadMeshModel(res(), *bytes, "barricade", mirrored, true));
  const engine::Mesh& a = *plain->GetComponent<engine::MeshRenderer>()->mesh;
  const engine::Mesh& b = *mirrored->GetComponent<engine::MeshRenderer>()->mesh;
  ASSERT_EQ(a.vertexCount(), b.vertexCount());
  ASSERT_EQ(b.subMeshCount(), 2);
  for (int s = 0; s < 2; ++s) {
    const auto& ta = a.triangles(s);
    const auto& tb = b.triangles(s);
    ASSERT_EQ(ta.size(), tb.size());
    for (std::size_t i = 0; i < ta.size(); i += 3) {
      // The outer two corners swap and the middle one stays: (0,1,2) becomes (2,1,0). Indices can
      // be compared directly because mirroring keeps the vertex order.
      EXPECT_EQ(tb[i], ta[i + 2]);
      EXPECT_EQ(tb[i + 1], ta[i + 1]);
      EXPECT_EQ(tb[i + 2], ta[i]);
    }
  }
  for (int v = 0; v < a.vertexCount(); ++v) {
    SCOPED_TRACE(v);
    Vector3 p = a.vertices()[v], q = b.vertices()[v];
    expectNear(q, {-p.x, p.y, p.z});
    // The file stores no normals, so they depend on the winding. Negating x alone would turn an
    // upward (0,1,0) into (0,-1,0); reversing the triangles as well keeps it up.
    Vector3 n = a.normals()[v], m = b.normals()[v];
    expectNear(m, {-n.x, n.y, n.z});
  }
  // The stored box faces outwards: the top's normals point up.
  bool up = false;
  // One such vertex is enough. Corners at the same height can belong to side faces, whose normals
  // point sideways, so not all of them can be required to point up.
  for (int v = 0; v < a.vertexCount(); ++v) up |= a.vertices()[v].y > 1.1f && a.normals()[v].y > 0.99f;
  EXPECT_TRUE(up);
}

TEST(MeshDataCopy, SharesTheMeshAndCopiesEveryMaterial) {
  auto mesh = std::make_shared<engine::Mesh>("m");
  auto red = std::make_shared<engine::Material>();
  red->SetColor("_Color", engine::Color(1, 0, 0, 1));
  // The same material fills two slots with an empty one between, to show that copies are made per
  // slot and that null is passed over.
  MeshData original{.mesh = mesh, .materials = {{red, nullptr, red}}};
  MeshData copy = original.Copy();
  EXPECT_EQ(copy.mesh, mesh);
  ASSERT_EQ(copy.materials->size(), 3u);
  EXPECT_NE((*copy.materials)[0], red);
  EXPECT_NE((*copy.materials)[0], (*copy.materials)[2]);  // each slot its own copy
  EXPECT_EQ((*copy.materials)[1], nullptr);
  (*copy.materials)[0]->SetColor("_Color", engine::Color(0, 1, 0, 1));
  // The copy was just turned green; red staying red shows that the original's material is not
  // touched through it.
  EXPECT_EQ(red->GetColor("_Color"), engine::Color(1, 0, 0, 1));

  MeshData bare{.mesh = mesh};
  // A missing list stays missing and does not turn into an empty one.
  EXPECT_FALSE(bare.Copy().materials.has_value());
}

}  // namespace
