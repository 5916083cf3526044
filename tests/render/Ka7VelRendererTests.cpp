// Instanced mesh batches: slots, batch keys, empty material entries, the main camera, and the
// two renderers of RenderFactory.

#include <gtest/gtest.h>

#include <cmath>

#include "BatchFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"

namespace {

using Slots = std::optional<std::vector<int>>;
// Wraps the list in an engaged optional, so S({}) means "inserted, with no slots" and is not equal
// to nullopt, which means "not inserted".
Slots S(std::initializer_list<int> slots) { return std::vector<int>(slots); }

std::shared_ptr<engine::Shader> TestShader() {
  return engine::Shader::Parse("Test",
                               "#pass Forward\n#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n"
                               "#pass ShadowCaster\n#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n");
}

class MeshBatches : public BatchFixture {
 protected:
  // A mesh of `submeshes` parts, one triangle each, with a material per part.
  MeshData Make(const char* name, int submeshes) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetSubMeshCount(submeshes);
    for (int i = 0; i < submeshes; ++i) mesh->SetTriangles({0, 1, 2}, i);
    // The optional has to hold a vector before the loop below pushes into it. Each part gets a
    // material of its own, so by default every submesh forms its own batch.
    MeshData d{.mesh = mesh, .materials = std::vector<std::shared_ptr<engine::Material>>{}};
    for (int i = 0; i < submeshes; ++i) d.materials->push_back(std::make_shared<engine::Material>(shader));
    return d;
  }

  // Render only queues the batches with the renderer; DrawFrame then draws the scene and records
  // the result. The returned pointers refer to the back end's records, which the next DrawFrame
  // clears, so read them before drawing again.
  std::vector<const engine::RecordedDraw*> Draw() {
    RenderFactory::Render();
    DrawFrame();
    return ViewDraws();
  }

  // Valid only between RenderFactory::init, which the fixture calls, and Reset, after which the
  // renderer is null.
  Ka7VelRenderer& dyn() { return *RenderFactory::dynamicRenderer(); }

  std::shared_ptr<engine::Shader> shader = TestShader();
};

TEST_F(MeshBatches, ThreeMaterialsGiveThreeBatchesAndThreeSlotsStartingAtZero) {
  MeshData box = Make("box", 3);
  // The answer has one entry per material, and every batch numbers its slots from 0. The second
  // copy therefore gets 1 in all three batches, not 3, 4, 5.
  EXPECT_EQ(dyn().insertMesh(&box, {0, 0, 0}), S({0, 0, 0}));
  EXPECT_EQ(dyn().renderLst().size(), 3u);
  EXPECT_EQ(dyn().insertMesh(&box, {1, 0, 0}), S({1, 1, 1}));
  for (int i = 0; i < 3; ++i) {
    const RenderBuf* b = dyn().find((*box.materials)[i].get(), box.mesh.get(), i);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->materialIndex(), i);
    EXPECT_EQ(b->slots().size(), 2u);
    EXPECT_TRUE((*box.materials)[i]->enableInstancing);
  }
}

TEST_F(MeshBatches, FreedSlotIsTakenAgainByTheNextCopy) {
  MeshData box = Make("box", 1);
  for (int i = 0; i < 3; ++i) dyn().insertMesh(&box, {float(i), 0, 0});
  // Slots 0, 1 and 2 are taken. Freeing 1 leaves a gap that the next copy fills; with 0 to 2 full
  // again, the copy after that gets 3.
  const int one[] = {1};
  dyn().removeMesh(&box, one);
  EXPECT_EQ(dyn().insertMesh(&box, {9, 0, 0}), S({1}));
  EXPECT_EQ(dyn().insertMesh(&box, {9, 0, 0}), S({3}));
}

TEST_F(MeshBatches, MissingMaterialArrayInsertsNothingAndAnEmptyOneAnswersAnEmptyList) {
  MeshData none = Make("none", 1);
  none.materials.reset();
  MeshData empty = Make("empty", 1);
  empty.materials->clear();
  MeshData noMesh = Make("nomesh", 1);
  noMesh.mesh.reset();
  // A null pointer, a missing mesh and a missing material array all answer nullopt, so callers
  // must test the result before passing it on to removeMesh or changePosition.
  EXPECT_EQ(dyn().insertMesh(&none, {}), std::nullopt);
  EXPECT_EQ(dyn().insertMesh(nullptr, {}), std::nullopt);
  EXPECT_EQ(dyn().insertMesh(&noMesh, {}), std::nullopt);
  EXPECT_EQ(dyn().insertMesh(&empty, {}), S({}));
  EXPECT_TRUE(dyn().renderLst().empty());
}

TEST_F(MeshBatches, RemovingTheLastCopyRemovesTheBatch) {
  MeshData box = Make("box", 2);
  Slots a = dyn().insertMesh(&box, {0, 0, 0});
  Slots b = dyn().insertMesh(&box, {1, 0, 0});
  // Each of the two batches still holds the second copy in slot 1, so both stay. A batch
  // disappears only when its last slot is freed.
  dyn().removeMesh(&box, *a);
  EXPECT_EQ(dyn().renderLst().size(), 2u);
  dyn().removeMesh(&box, *b);
  EXPECT_TRUE(dyn().renderLst().empty());
}

TEST_F(MeshBatches, ChangePositionMovesTheCopyInItsSlot) {
  MeshData box = Make("box", 1);
  dyn().insertMesh(&box, {0, 0, 0});
  Slots s = dyn().insertMesh(&box, {1, 0, 0});
  dyn().changePosition(&box, *s, {5, 6, 7});
  const RenderBuf* b = dyn().find((*box.materials)[0].get(), box.mesh.get());
  EXPECT_EQ(b->slots().at(1), engine::Matrix4x4::Translate({5, 6, 7}));
  EXPECT_EQ(b->slots().at(0), engine::Matrix4x4::Translate({0, 0, 0}));
}

// Five copies of a two-part mesh would be ten draws one by one; batched they are two draws of five
// instances.
TEST_F(MeshBatches, StageObjectsSharingAMeshDataLandInTheSameBatchesAndDrawOncePerMaterial) {
  MeshData barricade = Make("barricade", 2);
  for (int i = 0; i < 5; ++i) dyn().insertMesh(&barricade, {float(i), 0, 0});
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  for (const auto* d : draws) {
    EXPECT_EQ(d->meshName, "barricade");
    EXPECT_EQ(d->instanceCount, 5);
  }
  // Submeshes 0 and 1 add up to 1, which shows that each was drawn once without relying on the
  // order of the batches.
  EXPECT_EQ(draws[0]->submesh + draws[1]->submesh, 1);
  EXPECT_EQ(draws[0]->matrices[4], engine::Matrix4x4::Translate({4, 0, 0}));
}

// Four ids p(p+1), p(p+2), (p+2)(p+3), (p+1)(p+3): the first times the third equals the second
// times the fourth, so a key made by multiplying material and mesh identities joins the pairs.
TEST_F(MeshBatches, PairsWhoseIdentitiesMultiplyToTheSameKeyStayApart) {
  // p is above the square root of the next id, so even the smallest product, p(p+1), is an id not
  // yet given out. If next were 100, p would be 11 and the ids 132, 143, 182 and 168: 132 * 182
  // and 143 * 168 are both 24024.
  uint64_t next = engine::Mesh().id() + 1;
  uint64_t p = static_cast<uint64_t>(std::sqrt(static_cast<double>(next))) + 1;
  const uint64_t matA = p * (p + 1), matC = p * (p + 2), meshB = (p + 2) * (p + 3), meshD = (p + 1) * (p + 3);
  ASSERT_EQ(static_cast<uint32_t>(matA * meshB), static_cast<uint32_t>(matC * meshD));
  std::shared_ptr<engine::Material> a, c;
  std::shared_ptr<engine::Mesh> b, d;
  // Ids are handed out in order: make each thing when its id comes up, and fillers between.
  while (!(a && b && c && d)) {
    // The temporary mesh uses up one id, so the next object made receives id. This relies on
    // meshes and materials drawing from one counter. Making an object skips the check of the id
    // after it, which is harmless because the four wanted ids lie at least p apart.
    uint64_t id = engine::Mesh().id() + 1;
    if (id == matA) a = std::make_shared<engine::Material>(shader);
    if (id == matC) c = std::make_shared<engine::Material>(shader);
    if (id == meshB) b = std::make_shared<engine::Mesh>("b");
    if (id == meshD) d = std::make_shared<engine::Mesh>("d");
  }
  ASSERT_TRUE(a && b && c && d);
  ASSERT_EQ(a->id() * b->id(), c->id() * d->id());
  for (auto& m : {b, d}) {
    m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m->SetTriangles({0, 1, 2}, 0);
  }
  MeshData first{.mesh = b, .materials = std::vector{a}};
  MeshData second{.mesh = d, .materials = std::vector{c}};
  EXPECT_EQ(dyn().insertMesh(&first, {0, 0, 0}), S({0}));
  // Slot 0 again shows a separate batch; had the two pairs been joined, this copy would have
  // received slot 1.
  EXPECT_EQ(dyn().insertMesh(&second, {1, 0, 0}), S({0}));
  EXPECT_EQ(dyn().renderLst().size(), 2u);
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  for (const auto* draw : draws) {
    EXPECT_EQ(draw->instanceCount, 1);
    // Joined batches would draw one mesh with the other's material, so each draw is checked for
    // its own pair.
    EXPECT_EQ(draw->material, draw->meshName == "b" ? a.get() : c.get());
  }
}

TEST_F(MeshBatches, EmptyMaterialEntryLeavesItsSubmeshUndrawnAndTheOthersDrawn) {
  MeshData box = Make("box", 3);
  (*box.materials)[1] = nullptr;
  engine::LogCapture log;
  Slots s = dyn().insertMesh(&box, {0, 0, 0});
  dyn().insertMesh(&box, {1, 0, 0});
  // The empty entry keeps its place in the list as -1, so that slot i always belongs to material
  // i.
  EXPECT_EQ(s, S({0, -1, 0}));
  EXPECT_EQ(log.count("is empty"), 1);  // once per mesh, not every frame
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  for (const auto* d : draws) EXPECT_NE(d->submesh, 1);
  // The list is passed back with its -1 still in it: both calls must skip that entry and handle
  // the other two.
  dyn().changePosition(&box, *s, {3, 3, 3});
  dyn().removeMesh(&box, *s);
  EXPECT_EQ(dyn().renderLst().size(), 2u);  // the second copies remain
}

TEST_F(MeshBatches, OneMaterialOnTwoSubmeshesDrawsBoth) {
  MeshData box = Make("box", 2);
  (*box.materials)[1] = (*box.materials)[0];
  // The submesh is part of the batch key. With material and mesh alone, both parts would fall into
  // one batch and the answer would be 0 and 1.
  EXPECT_EQ(dyn().insertMesh(&box, {0, 0, 0}), S({0, 0}));
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_NE(draws[0]->submesh, draws[1]->submesh);
}

TEST_F(MeshBatches, MaterialsBeyondTheSubmeshesAndShortSlotListsAreSkipped) {
  MeshData box = Make("box", 1);
  // Two materials for a single submesh: the second has no triangles to draw, so it gets -1 and no
  // batch.
  box.materials->push_back(std::make_shared<engine::Material>(shader));
  Slots s = dyn().insertMesh(&box, {0, 0, 0});
  EXPECT_EQ(s, S({0, -1}));
  EXPECT_EQ(dyn().renderLst().size(), 1u);
  dyn().removeMesh(&box, std::span<const int>());  // names no slot: nothing removed
  EXPECT_EQ(dyn().renderLst().size(), 1u);
}

TEST_F(MeshBatches, BatchesDrawForTheMainCameraOnlyCastingShadowsOnLayerZero) {
  MakeCamera("Other Camera");
  MeshData box = Make("box", 1);
  dyn().insertMesh(&box, {0, 0, 0});
  // Only queued here, not drawn yet, so that the shadow flags and the layer can be read from the
  // renderer's entry before the frame is rendered.
  RenderFactory::Render();
  ASSERT_EQ(renderer.instancedDraws().size(), 1u);
  const auto& e = renderer.instancedDraws().entries()[0];
  EXPECT_TRUE(e.castShadows);
  EXPECT_FALSE(e.receiveShadows);
  EXPECT_EQ(e.layer, 0);
  DrawFrame();
  EXPECT_EQ(ViewDraws("Main Camera").size(), 1u);
  EXPECT_TRUE(ViewDraws("Other Camera").empty());
}

TEST_F(MeshBatches, WithoutAMainCameraEveryCameraDraws) {
  eng.scene.Destroy(main->gameObject());
  MakeCamera("Other Camera");
  MeshData box = Make("box", 1);
  dyn().insertMesh(&box, {0, 0, 0});
  // The returned list covers "Main Camera" only, which is gone, so it is ignored and the other
  // camera is asked for below.
  Draw();
  EXPECT_EQ(ViewDraws("Other Camera").size(), 1u);
}

TEST_F(MeshBatches, ColourFormOfASlotHoldsColourAndPositionAndNothingElse) {
  MeshData tile = Make("tile", 1);
  dyn().insertMesh(&tile, {1, 2, 3}, engine::Color(0.25f, 0.5f, 0.75f, 0.125f));
  const engine::Matrix4x4& m = dyn().find((*tile.materials)[0].get(), tile.mesh.get())->slots().at(0);
  // Starting from zero also checks that the remaining elements are untouched. The slot is no
  // transform here: colour sits in column 1 and position in column 3, whose last element is 0
  // where a translation has 1.
  engine::Matrix4x4 expected = engine::Matrix4x4::zero();
  expected.SetColumn(1, {0.25f, 0.5f, 0.75f, 0});  // alpha dropped
  expected.SetColumn(3, {1, 2, 3, 0});
  EXPECT_EQ(m, expected);
}

TEST_F(MeshBatches, ChangeColorWritesTheSharedMaterials) {
  MeshData box = Make("box", 2);
  // Copies the list of pointers, not the materials, so both MeshData refer to the same objects.
  // Nothing is inserted: changeColor works on the materials themselves and so affects every mesh
  // that uses them.
  MeshData sameMaterials{.mesh = Make("other", 2).mesh, .materials = box.materials};
  dyn().changeColor(&box, engine::Color(1, 0, 0, 1));
  EXPECT_EQ((*sameMaterials.materials)[1]->GetColor("_Color"), engine::Color(1, 0, 0, 1));
  EXPECT_EQ((*box.materials)[0]->GetColor("_Color"), engine::Color(1, 0, 0, 1));
}

TEST_F(MeshBatches, FactoryDrawsStaticCopiesThenThisFramesDynamicOnes) {
  MeshData ground = Make("ground", 1), seed = Make("seed", 1);
  RenderFactory::insertMesh(&ground, {0, 0, 0});  // the wrappers act on the static renderer
  EXPECT_EQ(RenderFactory::staticRenderer()->renderLst().size(), 1u);
  for (int frame = 0; frame < 2; ++frame) {
    // Only the dynamic renderer is cleared between frames. The ground was inserted once, before
    // the loop, and must still be drawn in both, ahead of the seed.
    dyn().Clear();
    dyn().insertMesh(&seed, {0, 0, 0});
    auto draws = Draw();
    ASSERT_EQ(draws.size(), 2u) << "frame " << frame;
    EXPECT_EQ(draws[0]->meshName, "ground");
    EXPECT_EQ(draws[1]->meshName, "seed");
    EXPECT_EQ(draws[1]->instanceCount, 1);  // last frame's copy went with the clear
  }
  RenderFactory::Clear();
  EXPECT_TRUE(RenderFactory::staticRenderer()->renderLst().empty());
}

// The dynamic batches are emptied and refilled every frame from the storage Clear kept: each
// frame's batches must be exactly those a renderer that never drew before would make.
TEST_F(MeshBatches, BatchesRefilledAfterClearMatchFreshOnes) {
  MeshData box = Make("box", 2), seed = Make("seed", 1);
  struct Frame {
    const char* name;
    int boxes;  // copies drawn this frame
    int seeds;
  };
  // The counts shrink, grow, drop to nothing and return, so storage kept from a fuller frame must
  // not show through. The first frame has three batches, two for the box and one for the seed;
  // "fewer" has two and "none" has zero.
  const Frame frames[] = {{"first", 3, 1}, {"fewer", 1, 0}, {"more", 5, 2}, {"none", 0, 0}, {"again", 2, 2}};
  Ka7VelRenderer reused;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    // Made anew for each frame as the reference, while reused lives through all of them. The
    // reference is filled with insertMesh and the other with drawMesh, so the two calls are also
    // held to the same batches.
    Ka7VelRenderer fresh;
    reused.Clear();
    for (int i = 0; i < f.boxes; ++i) {
      fresh.insertMesh(&box, {float(i), 0, 0});
      reused.drawMesh(&box, {float(i), 0, 0});
    }
    for (int i = 0; i < f.seeds; ++i) {
      fresh.insertMesh(&seed, {0, 0, float(i)});
      reused.drawMesh(&seed, {0, 0, float(i)});
    }
    // Must be an assertion: the loop below advances both iterators together and checks only one of
    // them for the end.
    ASSERT_EQ(reused.renderLst().size(), fresh.renderLst().size());
    auto a = fresh.renderLst().begin();
    for (auto b = reused.renderLst().begin(); b != reused.renderLst().end(); ++a, ++b) {
      EXPECT_EQ(a->first, b->first);
      EXPECT_EQ(a->second.slots(), b->second.slots());
      EXPECT_EQ(a->second.mesh(), b->second.mesh());
      EXPECT_EQ(a->second.material(), b->second.material());
      EXPECT_EQ(a->second.materialIndex(), b->second.materialIndex());
    }
  }
}

TEST_F(MeshBatches, FactoryBeforeInitDoesNothing) {
  // Undoes the fixture's init, leaving both renderers null. The fixture's destructor calls Reset
  // once more, so it has to tolerate a second call.
  RenderFactory::Reset();
  MeshData box = Make("box", 1);
  EXPECT_EQ(RenderFactory::staticRenderer(), nullptr);
  EXPECT_EQ(RenderFactory::insertMesh(&box, {}), std::nullopt);
  // With no renderers Render must return without queuing anything, and the wrapper above answers
  // nullopt, the same as for a mesh that cannot be inserted.
  RenderFactory::Render();
  EXPECT_EQ(renderer.instancedDraws().size(), 0u);
}

}  // namespace
