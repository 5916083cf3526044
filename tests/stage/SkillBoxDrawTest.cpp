// The skill box's mesh draw: one instance of the box mesh's first submesh, queued straight on
// the engine's draw queue for the main camera, with its colour as "_BaseColor"; and in a
// running stage, drawn also while the stage is paused.
#include <gtest/gtest.h>

#include "actors/skillbox.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "stage/SessionPickups.h"
#include "stage/gamemode.h"
#include "stage/meshmodel.h"
#include "tests/stage/StageFakes.h"

namespace {

using engine::Color;
using engine::Vector3;

// Gives the stage fixture's engine a real renderer over a null backend, so tests can read the
// queued draws without a graphics device.
class SkillBoxDraw : public stagefake::StageTest {
 protected:
  SkillBoxDraw() : renderer_(backend_) {
    eng_.services.set(&renderer_);
    BatchTarget::Bind(eng_);
    engine::GameObject* go = eng_.scene.CreateObject("Main Camera");
    main_ = go->AddComponent<engine::Camera>();
  }
  // renderer_ is a member of this class and dies before the base's eng_, so the engine and
  // BatchTarget must let go of it first.
  ~SkillBoxDraw() override {
    BatchTarget::Unbind();
    eng_.services.set<engine::Renderer>(nullptr);
  }
  // A view into the renderer's queue, not a copy: fetch it again after a Reset or a new frame.
  std::span<const engine::InstancedDrawQueue::Entry> queued() { return renderer_.instancedDraws().entries(); }

  engine::NullBackend backend_;
  // Built from backend_, which must therefore be declared before it.
  engine::Renderer renderer_;
  engine::Camera* main_ = nullptr;
};

TEST_F(SkillBoxDraw, OneInstanceOfTheFirstSubmeshInTheBoxColourForTheMainCamera) {
  auto first = std::make_shared<engine::Material>();
  auto second = std::make_shared<engine::Material>();
  // Two materials, so that a draw of every submesh would show as a second entry or as the wrong
  // material.
  const MeshData box{.mesh = engine::Primitives::Quad(), .materials = {{first, second}}};
  // Shared by both cases on purpose: a colour left over from the green box would fail the blue
  // one.
  engine::MaterialPropertyBlock block;
  struct Case {
    Color color;
    Vector3 at;
  };
  for (const Case& c : {Case{{0, 1, 0, 1}, {1, 0.01f, 2}}, Case{{0, 0, 1, 1}, {-3, 0.5f, 4}}}) {
    SCOPED_TRACE(c.at.x);
    // Drops the previous case's entry, so that the count of one belongs to this case.
    renderer_.instancedDraws().Reset();
    ASSERT_TRUE(SessionPickups::queueItemBox(&box, c.at, c.color, block));
    ASSERT_EQ(queued().size(), 1u);
    const engine::InstancedDrawQueue::Entry& e = queued()[0];
    EXPECT_EQ(e.mesh, box.mesh);
    EXPECT_EQ(e.submesh, 0);
    EXPECT_EQ(e.material, first);
    ASSERT_TRUE(e.hasBlock);
    // The fallback is clear, which neither case uses, so a property that was never set fails. The
    // colour is expected under both names.
    EXPECT_EQ(e.block.properties.GetColor("_BaseColor", Color::clear()), c.color);
    EXPECT_EQ(e.block.properties.GetColor("_Color", Color::clear()), c.color);
    EXPECT_FALSE(e.castShadows);
    EXPECT_TRUE(e.receiveShadows);
    EXPECT_EQ(e.layer, engine::Layers::Default);
    EXPECT_FALSE(e.anyCamera);
    EXPECT_EQ(e.camera.get(), main_);
    ASSERT_EQ(e.matrices.size(), 1u);
    // A pure translation: the box is drawn unrotated and unscaled at its position.
    EXPECT_EQ(e.matrices[0], engine::Matrix4x4::Translate(c.at));
  }
}

// Each box lacks one thing in turn: the data itself, the mesh, the material array, an entry in the
// array, and a first material.
TEST_F(SkillBoxDraw, NothingIsQueuedWithoutMeshMaterialOrRenderer) {
  auto material = std::make_shared<engine::Material>();
  const MeshData noMesh{.materials = {{material}}};
  const MeshData noArray{.mesh = engine::Primitives::Quad()};
  const MeshData emptyArray{.mesh = engine::Primitives::Quad(),
                            .materials = std::vector<std::shared_ptr<engine::Material>>{}};
  // The valid second material must not stand in for the missing first one.
  const MeshData nullFirst{.mesh = engine::Primitives::Quad(), .materials = {{nullptr, material}}};
  engine::MaterialPropertyBlock block;
  for (const MeshData* box :
       {static_cast<const MeshData*>(nullptr), &noMesh, &noArray, &emptyArray, &nullFirst}) {
    EXPECT_FALSE(SessionPickups::queueItemBox(box, {}, {0, 1, 0, 1}, block));
  }
  const MeshData good{.mesh = engine::Primitives::Quad(), .materials = {{material}}};
  // The renderer itself stays alive, so the queue can still be read afterwards; only the binding
  // is gone, and a complete box is now refused too.
  BatchTarget::Unbind();
  EXPECT_FALSE(SessionPickups::queueItemBox(&good, {}, {0, 1, 0, 1}, block));
  EXPECT_EQ(queued().size(), 0u);
}

// Runs a whole game mode on top of the draw fixture, with time moved by hand.
class SkillBoxInStage : public SkillBoxDraw {
 protected:
  std::unique_ptr<gamemode> loaded() {
    auto m = std::make_unique<gamemode>(world(), parts_.make(), start_);
    m->init();
    while (m->isLoading()) frame(*m);
    return m;
  }
  // One frame of 1/60 s: the clock ticks first, then the mode runs its loading step or its normal
  // update, never both.
  void frame(gamemode& m) {
    eng_.clock.tick(1.0f / 60);
    if (m.isLoading())
      m.loadingupdate();
    else
      m.update();
  }
};

// The shipped box mesh: a paused stage still draws a lying box each frame; a stage whose
// mesh is missing logs it once and the box still reaches the player.
TEST_F(SkillBoxInStage, DrawnWhilePausedAndAMissingMeshIsLoggedOnce) {
  auto m = loaded();
  ingamemanager& s = *m->session();
  engine::Resources shipped("resources");
  auto models = std::make_unique<meshmodel>(shipped);
  // Loaded by its path but looked up below by the bare name "itembox".
  models->LoadAndCache("meshes/itembox", 2.0f);
  ASSERT_TRUE(models->GetMesh("itembox"));
  s.meshmodels = std::move(models);

  // Five units from the first actor. The last check expects the box to be still in the object list
  // after three paused and three running frames.
  const Vector3 far = s.unitmanager->actors()[0].position + Vector3(5, 0, 0);
  auto box = std::make_unique<skillbox>(s.pickups());
  box->init(1, far);
  s.unitmanager->insertIngameObject(std::move(box));
  m->OnPause();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Emptied before each frame, so the count shows that this paused frame drew the box, not an
    // earlier one.
    renderer_.instancedDraws().Reset();
    frame(*m);
    const auto entries = queued();
    // Counted by mesh, because other parts of the stage may queue instanced draws in the same
    // frame.
    const auto boxes = std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
      return e.mesh == s.meshmodels->GetMesh("itembox")->mesh;
    });
    EXPECT_EQ(boxes, 1);
  }
  m->OnResume();

  // Replacing the models mid-stage leaves the lying box without its mesh from the next frame on.
  s.meshmodels = std::make_unique<meshmodel>(eng_.resources);  // nothing loaded
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) frame(*m);
  const auto lines = log.lines();
  // Three frames without the mesh must give one line in total, not one per frame.
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const engine::LogLine& l) { return l.text.find("skill box: ") != std::string::npos; }),
      1);
  EXPECT_EQ(s.unitmanager->ingameobjects().size(), 1u);
}

}  // namespace
