// Headless: what reaches which camera, against the null back end.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// With a Forward pass and no ShadowCaster pass, a mesh leaves one record per camera that draws it,
// which keeps the expected draw counts simple.
std::shared_ptr<Shader> TestShader() {
  return Shader::Parse("Test", "#pass Forward\n#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n");
}

class RenderLogic : public ::testing::Test {
 protected:
  // Engine and renderer are not connected here: a frame is drawn only when a test passes the
  // scene's roots to renderFrame, directly or from a hook.
  RenderLogic() : eng({.resourcesRoot = "resources"}), renderer(backend) {}

  Camera* MakeCamera(const char* name, uint32_t mask, float depth = 0) {
    GameObject* go = eng.scene.CreateObject(name);
    go->transform()->localPosition = {0, 0, -10};
    auto* cam = go->AddComponent<Camera>();
    cam->cullingMask = mask;
    cam->depth = depth;
    return cam;
  }

  // Gives one entry per draw, in the order drawn, so a camera that drew the mesh twice is listed
  // twice.
  std::vector<std::string> CamerasThatDrew(std::string_view mesh) const {
    std::vector<std::string> out;
    for (const auto& d : backend.draws())
      if (d.meshName == mesh) out.push_back(d.cameraName);
    return out;
  }

  NullBackend backend;
  Engine eng;
  Renderer renderer;
  std::shared_ptr<Mesh> quad = Primitives::Quad();
  std::shared_ptr<Material> material = std::make_shared<Material>(TestShader());
};

// Queues one instanced draw in its Update, as sprite batches do.
class Queuer : public Component {
 public:
  Queuer(Renderer& r, InstancedDraw d) : renderer(r), draw(std::move(d)) {}
  void Update() override {
    Matrix4x4 m;
    // The matrix is a local that is gone before the Render stage, so the queue has to keep its own
    // copy of what the span points to.
    renderer.instancedDraws().Add(draw, {&m, 1});
  }
  Renderer& renderer;
  InstancedDraw draw;
};

TEST_F(RenderLogic, QueuedDrawReachesEveryCameraWhoseMaskHasItsLayerAndNoOther) {
  // A mask has one bit per layer. The draw is on Default, so "world" and "both" share a bit with
  // it and "ui only" does not.
  const uint32_t def = 1u << Layers::Default, ui = 1u << Layers::UI;
  MakeCamera("world", def, 0);
  MakeCamera("both", def | ui, 1);
  MakeCamera("ui only", ui, 2);
  // Render comes after Update in a frame, so what Queuer adds in its Update is drawn in that same
  // frame.
  eng.scene.addHook(FrameStage::Render, [&] { renderer.renderFrame(eng.scene.roots()); });
  eng.scene.CreateObject("batcher")->AddComponent<Queuer>(
      renderer, InstancedDraw{.mesh = quad, .material = material, .layer = Layers::Default});

  eng.runFrames(1, 0.125f);
  EXPECT_EQ(CamerasThatDrew("Quad"), (std::vector<std::string>{"world", "both"}));

  // The queue is per frame: a frame with nothing queued draws nothing.
  backend.ClearRecords();
  // An inactive object gets no Update, so nothing new is queued. A draw left over from the first
  // frame would show up here.
  eng.scene.FindByName("batcher")->SetActive(false);
  eng.runFrames(1, 0.125f);
  EXPECT_TRUE(CamerasThatDrew("Quad").empty());
}

TEST_F(RenderLogic, DrawTiedToOneCameraReachesOnlyThatCamera) {
  Camera* a = MakeCamera("a", Layers::Everything, 0);
  // Both masks let everything through, so only the draw's camera field can keep it away from b.
  MakeCamera("b", Layers::Everything, 1);
  Matrix4x4 m;
  renderer.instancedDraws().Add({.mesh = quad, .material = material, .camera = a}, {&m, 1});
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(CamerasThatDrew("Quad"), (std::vector<std::string>{"a"}));
}

TEST_F(RenderLogic, DrawTiedToADestroyedCameraIsDrawnByNone) {
  Camera* a = MakeCamera("a", Layers::Everything, 0);
  MakeCamera("b", Layers::Everything, 1);
  Matrix4x4 m;
  renderer.instancedDraws().Add({.mesh = quad, .material = material, .camera = a}, {&m, 1});
  // The camera goes between queueing and rendering. The draw must not turn into an untied one,
  // since b would then draw it.
  eng.scene.Destroy(a->gameObject());
  renderer.renderFrame(eng.scene.roots());
  EXPECT_TRUE(CamerasThatDrew("Quad").empty());
}

TEST_F(RenderLogic, LongInstanceListsSplitIntoDrawsOf1023) {
  MakeCamera("cam", Layers::Everything);
  struct Case {
    int instances;
    int draws;
  };
  // The draw count is the instance count divided by 1023, rounded up. 1024 gives 1023 + 1, so 2
  // draws; 50000 gives 48 full draws for 49104 instances and one more for the last 896, so 49.
  for (Case c : {Case{1, 1}, Case{1023, 1}, Case{1024, 2}, Case{10000, 10}, Case{50000, 49}}) {
    backend.ClearRecords();
    std::vector<Matrix4x4> ms(static_cast<size_t>(c.instances));
    renderer.instancedDraws().Add({.mesh = quad, .material = material}, ms);
    renderer.renderFrame(eng.scene.roots());
    // The stats cover a single frame: if they added up over the loop, the second case would
    // already fail.
    EXPECT_EQ(renderer.stats().drawCalls, c.draws) << c.instances;
    EXPECT_EQ(renderer.stats().instances, c.instances);
    // A quad is two triangles, counted once per instance.
    EXPECT_EQ(renderer.stats().triangles, 2 * c.instances);
    int largest = 0;
    for (const auto& d : backend.draws()) largest = std::max(largest, d.instanceCount);
    EXPECT_LE(largest, MaxInstancesPerDraw);
  }
}

TEST_F(RenderLogic, RecordsThatDoNotMatchTheMatricesAreRefused) {
  MakeCamera("cam", Layers::Everything);
  LogCapture log;
  // Records go with matrices one to one, so 2 records for 3 matrices is refused. The second Add
  // has no mesh. Both are turned away when added, with one log line each, and never take a place
  // in the queue.
  std::vector<Matrix4x4> ms(3);
  std::vector<InstanceRecord> rs(2);
  renderer.instancedDraws().Add({.mesh = quad, .material = material}, ms, rs);
  renderer.instancedDraws().Add({.mesh = nullptr, .material = material}, ms);
  EXPECT_EQ(renderer.instancedDraws().size(), 0u);
  EXPECT_EQ(log.count("ignored"), 2);
}

TEST_F(RenderLogic, InstanceMatricesArePassedThroughUntouched) {
  MakeCamera("cam", Layers::Everything);
  // Not a transform: a parameter record with a zero row, as sprite batches send.
  Matrix4x4 params = Matrix4x4::zero();
  // The values sit in different rows and columns off a symmetric pattern, so a transposed matrix
  // would fail the comparison as well as a rescaled one.
  params(0, 0) = -1;
  params(2, 1) = 2;
  params(1, 3) = 7;
  renderer.instancedDraws().Add({.mesh = quad, .material = material}, {&params, 1});
  renderer.renderFrame(eng.scene.roots());
  ASSERT_EQ(backend.draws().size(), 1u);
  EXPECT_EQ(backend.draws()[0].matrices[0], params);
}

TEST_F(RenderLogic, BeginCameraListenerRunsBeforeEachCameraAndCanRenderAnother) {
  MakeCamera("Main Camera", Layers::Everything, 0);
  Camera* mirror = MakeCamera("mirror", Layers::Everything, 0);
  // renderFrame passes over a disabled camera, but a direct RenderCamera call still draws it.
  mirror->setEnabled(false);  // rendered on demand only
  GameObject* go = eng.scene.CreateObject("thing");
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = quad;
  r->setSharedMaterial(material);
  std::vector<std::string> seen;
  // The nested RenderCamera must not call the listeners again, or this one would call itself; seen
  // therefore holds the main camera alone. The flag is put back before returning, because the main
  // camera draws next and would otherwise have its culling inverted too.
  renderer.AddBeginCameraListener([&](Camera& c) {
    seen.push_back(c.gameObject()->name());
    renderer.invertCulling = true;
    renderer.RenderCamera(*mirror);
    renderer.invertCulling = false;
  });
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(seen, (std::vector<std::string>{"Main Camera"}));
  // The mirror's record comes first, since the listener runs before the main camera draws
  // anything.
  ASSERT_EQ(backend.draws().size(), 2u);
  EXPECT_EQ(backend.draws()[0].cameraName, "mirror");
  EXPECT_TRUE(backend.draws()[0].invertCulling);
  EXPECT_EQ(backend.draws()[1].cameraName, "Main Camera");
  EXPECT_FALSE(backend.draws()[1].invertCulling);
}

TEST_F(RenderLogic, ListenerRemovedByAnotherIsNotCalledAgain) {
  MakeCamera("Main Camera", Layers::Everything);
  // The second listener's owner goes away inside the first: calling it then would use what
  // the owner freed.
  auto owner = std::make_unique<int>(0);
  // The first listener needs an id that exists only after the second is registered. It captures
  // this variable by reference, so it reads the final value when the frame runs.
  int second = 0;
  renderer.AddBeginCameraListener([&](Camera&) {
    renderer.RemoveBeginCameraListener(second);
    owner.reset();
  });
  // Reads through owner, which is null once the first listener has run. The renderer therefore has
  // to notice a removal made during its own pass over the listeners.
  second = renderer.AddBeginCameraListener([&](Camera&) { ++*owner; });
  renderer.renderFrame(eng.scene.roots());
  EXPECT_FALSE(owner);
  EXPECT_EQ(backend.clears(), 1);  // the camera still rendered
}

TEST_F(RenderLogic, DrawsQueuedWhileACameraRendersLeaveItsOtherDrawsIntact) {
  Camera* cam = MakeCamera("cam", Layers::Everything);
  auto transparent = material->Clone();
  // Transparent draws come after the opaque ones, so the pass at AfterOpaques runs while this draw
  // is already chosen but not yet drawn.
  transparent->setRenderQueue(RenderQueue::Transparent);
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::red());
  Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});
  renderer.instancedDraws().Add({.mesh = quad, .material = transparent, .block = &block}, {&m, 1});
  // A pass queues more draws mid-frame, so the queue's storage grows under the camera.
  struct Queues : RenderPass, RenderFeature {
    Renderer* renderer = nullptr;
    InstancedDraw draw;
    void Execute(PassContext&) override {
      Matrix4x4 one;
      // Adding 64 entries makes the queue's storage move. A camera that held pointers or
      // references to entries across this pass would read freed memory when it reached the
      // transparent draw.
      for (int i = 0; i < 64; ++i) renderer->instancedDraws().Add(draw, {&one, 1});
    }
    // The same object is feature and pass, so the pointer handed out stays good as long as the
    // pipeline owns the feature.
    void AddPasses(Camera&, std::vector<RenderPass*>& out) override { out.push_back(this); }
  };
  auto feature = std::make_unique<Queues>();
  feature->renderer = &renderer;
  feature->event = RenderPassEvent::AfterOpaques;
  feature->draw = {.mesh = quad, .material = material, .layer = Layers::Default};
  cam->pipeline = std::make_shared<RenderPipeline>();
  cam->pipeline->AddFeature(std::move(feature));
  renderer.renderFrame(eng.scene.roots());
  // The 64 late draws are not picked up by the camera already rendering; the one record is the
  // transparent draw, with its own colour and matrix intact.
  ASSERT_EQ(backend.draws().size(), 1u);
  EXPECT_EQ(backend.draws()[0].resolved.GetColor("_Color"), Color::red());
  EXPECT_EQ(backend.draws()[0].matrices[0], m);
}

TEST_F(RenderLogic, CamerasRenderingEachOtherStopAtAFixedDepth) {
  Camera* a = MakeCamera("a", Layers::Everything);
  auto* r = eng.scene.CreateObject("thing")->AddComponent<MeshRenderer>();
  r->mesh = quad;
  r->setSharedMaterial(material);
  // A pipeline pass that renders its own camera again: without a guard this never ends.
  struct Recurse : RenderPass, RenderFeature {
    Renderer* renderer = nullptr;
    void Execute(PassContext& ctx) override { renderer->RenderCamera(ctx.camera()); }
    void AddPasses(Camera&, std::vector<RenderPass*>& out) override { out.push_back(this); }
  };
  auto pipeline = std::make_shared<RenderPipeline>();
  auto feature = std::make_unique<Recurse>();
  feature->renderer = &renderer;
  // The nested render happens before the outer one draws, so the calls go down to the limit first.
  // On the way back each of the four levels draws the single quad, which makes 4 records, and the
  // refused fifth call logs once.
  feature->event = RenderPassEvent::BeforeRendering;
  pipeline->AddFeature(std::move(feature));
  a->pipeline = pipeline;
  LogCapture log;
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(backend.draws().size(), 4u);  // four nested renders, then the guard
  EXPECT_EQ(log.count("too deeply"), 1);
}

// A producer that queues once a frame takes back what no frame drew: the entries after the
// removed ones move up in order, out-of-range requests are cut to the queue, and emptying
// counts as a new generation.
TEST(InstancedDrawQueue, RemoveTakesBackARangeAndResetCountsGenerations) {
  // Four separate meshes, so that comparing the pointer tells which draw an entry came from.
  std::shared_ptr<Mesh> meshes[4] = {Primitives::Quad(), Primitives::Quad(), Primitives::Quad(),
                                     Primitives::Quad()};
  auto material = std::make_shared<Material>(TestShader());
  InstancedDrawQueue queue;
  auto fill = [&] {
    for (int k = 0; k < 4; ++k) {
      // Draw k gets k + 1 matrices, so the sizes are 1, 2, 3 and 4. An entry that moved up with
      // its mesh but with another's matrices is caught by its size.
      std::vector<Matrix4x4> m(static_cast<size_t>(k + 1));
      queue.Add({.mesh = meshes[k], .material = material}, m);
    }
  };
  struct Case {
    const char* name;
    size_t first, count;
    std::vector<int> left;  // which draws stay, in order
  };
  // With four entries, a request for 9 from index 2 would end at 11; it is cut to indices 2 and 3,
  // leaving 0 and 1. A start at 4 is already the end, so nothing goes.
  const Case cases[] = {
      {"the middle two", 1, 2, {0, 3}},      {"the first", 0, 1, {1, 2, 3}},
      {"past the end is cut", 2, 9, {0, 1}}, {"from beyond the end: nothing", 4, 1, {0, 1, 2, 3}},
      {"none", 1, 0, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queue.Reset();
    fill();
    // Read after the refill, because Reset itself raises it. Remove must leave it as it is: only
    // emptying the queue starts a new generation.
    uint64_t generation = queue.generation();
    queue.Remove(c.first, c.count);
    ASSERT_EQ(queue.size(), c.left.size());
    for (size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(queue.entries()[i].mesh, meshes[c.left[i]]);
      EXPECT_EQ(queue.entries()[i].matrices.size(), static_cast<size_t>(c.left[i] + 1));
    }
    EXPECT_EQ(queue.generation(), generation);
    // What was taken back holds no reference any more.
    for (int k = 0; k < 4; ++k)
      if (std::find(c.left.begin(), c.left.end(), k) == c.left.end()) EXPECT_EQ(meshes[k].use_count(), 1);
  }
  uint64_t before = queue.generation();
  queue.Reset();
  EXPECT_EQ(queue.generation(), before + 1);
  EXPECT_EQ(queue.size(), 0u);
}


// A slot of the queue takes a different draw every frame (sprite batches come and go as clips
// move on). Draws a little larger each frame must not make it grow every frame.
TEST(InstancedDrawQueue, SlotGrowingALittleEachFrameSettlesItsStorage) {
  auto mesh = Primitives::Quad();
  auto material = std::make_shared<Material>(TestShader());
  InstancedDrawQueue queue;
  std::vector<Matrix4x4> ms(400);
  std::vector<InstanceRecord> rs(400);
  int moves = 0;
  const Matrix4x4* lastMatrices = nullptr;
  const InstanceRecord* lastRecords = nullptr;
  // Storage fitted exactly to each size could move in all 121 frames. Doubling once from 130 gives
  // 260, enough for the final 250, so one regrowth will do. Reset has to keep the slot's storage
  // for this to work.
  for (size_t n = 130; n <= 250; ++n) {
    queue.Reset();
    queue.Add({.mesh = mesh, .material = material}, std::span(ms).first(n), std::span(rs).first(n));
    const auto& e = queue.entries()[0];
    ASSERT_EQ(e.matrices.size(), n);
    ASSERT_EQ(e.records.size(), n);
    // A changed address means the storage was reallocated. The first frame counts as a move too,
    // because the remembered pointers start as null.
    if (e.matrices.data() != lastMatrices || e.records.data() != lastRecords) ++moves;
    lastMatrices = e.matrices.data();
    lastRecords = e.records.data();
  }
  EXPECT_LE(moves, 2);  // the first frame and at most one regrowth
}

// A shader compiles its shadow lookups only for draws that have a map to look up: with no
// shadowing light, or for a draw that does not receive, the variant without them is used.
TEST_F(RenderLogic, OnlyDrawsThatReceiveAnExistingShadowMapAskForTheShadowVariant) {
  MakeCamera("cam", Layers::Everything);
  // The shader needs the keyword for a variant with shadow lookups to exist, and the ShadowCaster
  // pass so that the quad can be drawn into the shadow map.
  auto shader = Shader::Parse("Shadowed",
                              "#keywords _MAIN_LIGHT_SHADOWS\n#pass Forward\n#vertex\nvoid main(){}\n#fragment\n"
                              "void main(){}\n#pass ShadowCaster\n#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n");
  auto shadowed = std::make_shared<Material>(shader);
  GameObject* sun = eng.scene.CreateObject("sun");
  sun->transform()->setLocalEulerAngles({60, 0, 0});
  Light* light = sun->AddComponent<Light>();
  struct Case {
    const char* name;
    bool lightOn;
    LightShadows shadows;
    bool receive;
    bool variant;
  };
  // The variant needs all three: an active light, shadows other than None, and a draw that
  // receives. The last three cases each take one away; in the final one the light still says Hard
  // but its object is inactive.
  const Case cases[] = {
      {"receiver under a shadowing light", true, LightShadows::Hard, true, true},
      {"soft shadows too", true, LightShadows::Soft, true, true},
      {"a draw that does not receive", true, LightShadows::Hard, false, false},
      {"a light without shadows", true, LightShadows::None, true, false},
      {"no light at all", false, LightShadows::Hard, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sun->SetActive(c.lightOn);
    light->shadows = c.shadows;
    backend.ClearRecords();
    Matrix4x4 m;
    renderer.instancedDraws().Add(
        {.mesh = quad, .material = shadowed, .castShadows = true, .receiveShadows = c.receive}, {&m, 1});
    renderer.renderFrame(eng.scene.roots());
    int forward = 0;
    for (const auto& d : backend.draws()) {
      if (d.depthOnly) {
        EXPECT_FALSE(d.mainLightShadows);  // the shadow map's own pass
        continue;
      }
      ++forward;
      EXPECT_EQ(d.mainLightShadows, c.variant);
    }
    // Without this count, a frame with no forward draw would pass, since the loop would have
    // nothing to compare.
    EXPECT_EQ(forward, 1);
  }
}

}  // namespace
}  // namespace engine
