// Pipeline features: when their passes run, temporaries, commands and filtered draws.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Runs frames whose passes are lambdas and checks what the null backend records: order, names,
// targets and values. The fixture gives its camera a pipeline with one scripted feature;
// renderFrame collects that feature's passes and runs each at its event, where it records a
// command list and executes it through its context. Materials come from this helper, which writes
// a shader pass for each of the two tags found in the passes string, so "Forward Fog Render" gives
// both. The closing tests use a command list and the JSON loader without a frame.
std::shared_ptr<Material> MaterialWithPasses(const char* name, const std::string& passes, int queue) {
  std::string text;
  for (const char* tag : {"Forward", "Fog Render"})
    if (passes.find(tag) != std::string::npos)
      text += std::string("#pass ") + tag + "\n#vertex\nv\n#fragment\nf\n";
  auto m = std::make_shared<Material>(Shader::Parse(name, text));
  m->setRenderQueue(queue);
  return m;
}

// A pass that runs a fixed command list and notes where in the frame it ran.
class ScriptedPass : public RenderPass {
 public:
  // Must be set before a frame runs, since calling an empty std::function throws. It is called
  // again in every frame, so whatever it captures by reference has to outlive the renderFrame
  // calls.
  std::function<void(PassContext&)> body;
  void Execute(PassContext& ctx) override { body(ctx); }
};

// Owns its passes through unique_ptr, so a pass keeps its address when the vector grows. The
// reference Add returns and the raw pointers handed to the frame both rely on this.
class ScriptedFeature : public RenderFeature {
 public:
  std::vector<std::unique_ptr<ScriptedPass>> passes;
  ScriptedPass& Add(RenderPassEvent e, std::function<void(PassContext&)> body) {
    passes.push_back(std::make_unique<ScriptedPass>());
    passes.back()->event = e;
    passes.back()->body = std::move(body);
    return *passes.back();
  }
  // Hands out the same passes, in the order they were added, to each camera that uses the
  // pipeline. A test with two cameras therefore sees its body run twice per frame.
  void AddPasses(Camera&, std::vector<RenderPass*>& out) override {
    for (auto& p : passes) out.push_back(p.get());
  }
};

class Pipelines : public ::testing::Test {
 protected:
  Pipelines() : eng({.resourcesRoot = "resources"}), renderer(backend) {
    GameObject* go = eng.scene.CreateObject("cam");
    go->transform()->localPosition = {0, 0, -10};
    cam = go->AddComponent<Camera>();
    auto pipeline = std::make_shared<RenderPipeline>();
    auto f = std::make_unique<ScriptedFeature>();
    // The raw pointer is taken before the move, which leaves f empty. It stays usable because the
    // pipeline owns the feature and the camera holds the pipeline.
    feature = f.get();
    pipeline->AddFeature(std::move(f));
    cam->pipeline = pipeline;
  }

  // Draw records carry the mesh name, so the mesh is named after its object. This needs Quad to
  // give a separate mesh on each call; a shared one would show the last name for every renderer.
  void AddRenderer(const std::string& name, std::shared_ptr<Material> m, int layer = 0) {
    GameObject* go = eng.scene.CreateObject(name);
    go->layer = layer;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Quad();
    r->mesh->name = name;
    r->setSharedMaterial(std::move(m));
  }

  std::vector<std::string> DrawnMeshes() const {
    std::vector<std::string> out;
    for (const auto& d : backend.draws()) out.push_back(d.meshName);
    return out;
  }

  // The renderer is constructed from the backend, so the backend has to come first here, and it is
  // destroyed after the renderer.
  NullBackend backend;
  Engine eng;
  Renderer renderer;
  Camera* cam = nullptr;
  ScriptedFeature* feature = nullptr;
};

TEST_F(Pipelines, PassesRunAtTheirPointsOfTheFrame) {
  AddRenderer("opaque", MaterialWithPasses("O", "Forward", RenderQueue::Geometry));
  AddRenderer("transparent", MaterialWithPasses("T", "Forward", RenderQueue::Transparent));
  std::vector<std::string> order;
  // Builds a pass body that notes its label together with the number of draws recorded so far. The
  // label is captured by value because the outer call has returned by the time the body runs.
  auto note = [&](const char* what) {
    return [&, what](PassContext&) { order.push_back(what + std::to_string(backend.draws().size())); };
  };
  // Added out of order on purpose: the frame sorts them by event.
  feature->Add(RenderPassEvent::AfterTransparents, note("afterTransparents:"));
  feature->Add(RenderPassEvent::BeforeRendering, note("before:"));
  feature->Add(RenderPassEvent::AfterOpaques, note("afterOpaques:"));
  feature->Add(RenderPassEvent::AfterPrePasses, note("afterPrePasses:"));
  renderer.renderFrame(eng.scene.roots());
  // The counts place each pass between the draws: nothing is drawn before the opaques, one draw
  // has been made after them and two after the transparents.
  EXPECT_EQ(order, (std::vector<std::string>{"before:0", "afterPrePasses:0", "afterOpaques:1",
                                             "afterTransparents:2"}));
  EXPECT_EQ(DrawnMeshes(), (std::vector<std::string>{"opaque", "transparent"}));
}

TEST_F(Pipelines, TwoPassesAskingForOneNameShareTheTarget) {
  RenderTexture* first = nullptr;
  RenderTexture* second = nullptr;
  // Makes the same pass twice, differing only in where it stores the texture it saw, so the two
  // pointers can be compared after the frame.
  auto grab = [this](RenderTexture** seen) {
    return [this, seen](PassContext& ctx) {
      CommandList cmd;
      RenderTextureDesc d = ctx.cameraTargetDesc();
      d.width /= 2;
      d.height /= 2;
      // The copy holds colour only, so it asks for no depth buffer.
      d.depthBits = 0;
      cmd.GetTemporary("tmpBlurRT1", d);
      cmd.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named("tmpBlurRT1"));
      cmd.SetGlobalTexture("_grabTexture", RenderTargetId::Named("tmpBlurRT1"));
      // Until this call the commands are only recorded. The global has no texture to read before
      // the list has run.
      ctx.Execute(cmd);
      *seen = static_cast<RenderTexture*>(renderer.globals().GetTexture("_grabTexture").get());
    };
  };
  feature->Add(RenderPassEvent::AfterTransparents, grab(&first));
  feature->Add(RenderPassEvent::AfterTransparents, grab(&second));
  renderer.renderFrame(eng.scene.roots());
  // Stops the test on null, because the pointer is dereferenced below.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->width(), 128);  // half of the 256 x 256 screen
  EXPECT_EQ(backend.blits().size(), 2u);
  EXPECT_EQ(backend.blits()[0].sourceName, "screen");
  EXPECT_EQ(backend.blits()[0].destinationName, "tmpBlurRT1");
}

TEST_F(Pipelines, ACopyPublishedAsAGlobalIsNotHandedOutAgainByTheNextCamera) {
  // The first camera publishes its copy; a later camera asks for a temporary of the same size
  // under another name and draws into it. The published copy must keep its picture.
  feature->Add(RenderPassEvent::AfterTransparents, [](PassContext& ctx) {
    CommandList cmd;
    RenderTextureDesc d = ctx.cameraTargetDesc();
    d.depthBits = 0;
    // Both cameras run this one pass, so the camera's name decides which temporary is asked for.
    // The descriptions are equal, which makes the first camera's texture a fit for the second
    // camera's request.
    cmd.GetTemporary(ctx.camera().gameObject()->name() == "cam" ? "copy" : "scratch", d);
    if (ctx.camera().gameObject()->name() == "cam") {
      cmd.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named("copy"));
      cmd.SetGlobalTexture("_grabTexture", RenderTargetId::Named("copy"));
    } else {
      cmd.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named("scratch"));
    }
    ctx.Execute(cmd);
  });
  GameObject* later = eng.scene.CreateObject("later");
  auto* second = later->AddComponent<Camera>();
  // The higher depth puts this camera after the first, so its blit is the second one in the
  // records.
  second->depth = 1;
  second->pipeline = cam->pipeline;
  // Later frames begin with textures from earlier ones already in the pool, so the published copy
  // is put at risk more than once.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    backend.ClearRecords();
    renderer.renderFrame(eng.scene.roots());
    auto published = renderer.globals().GetTexture("_grabTexture");
    ASSERT_TRUE(published);
    EXPECT_EQ(published->name, "copy");  // renamed when handed out again
    ASSERT_EQ(backend.blits().size(), 2u);
    EXPECT_EQ(backend.blits()[1].destinationName, "scratch");
  }
}

TEST_F(Pipelines, CommandsOutsideACameraCopyTexturesAndSetGlobalsAndRefuseTheRest) {
  auto from = std::make_shared<RenderTexture>(RenderTextureDesc{.width = 8, .height = 8});
  from->name = "from";
  auto to = std::make_shared<RenderTexture>(RenderTextureDesc{.width = 4, .height = 4});
  to->name = "to";
  CommandList cmd("Mirror 1");
  cmd.Blit(RenderTargetId::Of(from), RenderTargetId::Of(to));
  cmd.SetGlobalTexture("_ReflectionMap", RenderTargetId::Of(to));
  cmd.EnableShaderKeyword("_BLEND_MIRRORS");
  cmd.SetGlobalFloat("_LocalMirror", 1.0f);
  // This copy and the two commands after it are refused: a texture cannot be its own source, and
  // outside a camera there is neither a camera target nor an owner for temporaries. A refusal does
  // not end the list, as three separate lines are expected.
  cmd.Blit(RenderTargetId::Of(to), RenderTargetId::Of(to));  // into itself
  cmd.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Of(to));
  cmd.GetTemporary("tmp", {});
  LogCapture log;
  renderer.ExecuteCommands(cmd);
  ASSERT_EQ(backend.blits().size(), 1u);
  EXPECT_EQ(backend.blits()[0].sourceName, "from");
  EXPECT_EQ(backend.blits()[0].destinationName, "to");
  // The global holds the very texture passed in, not a copy of it.
  EXPECT_EQ(renderer.globals().GetTexture("_ReflectionMap"), to);
  EXPECT_TRUE(renderer.globalKeywords().count("_BLEND_MIRRORS"));
  EXPECT_EQ(renderer.globals().GetFloat("_LocalMirror"), 1.0f);
  EXPECT_TRUE(log.contains("into itself"));
  EXPECT_EQ(log.lines().size(), 3u);  // the self copy and the two that need a camera
}

TEST_F(Pipelines, GlobalCommandsReachLaterDraws) {
  // In the transparent queue on purpose: it is drawn after the opaques, so a pass at AfterOpaques
  // can still change what this draw sees.
  AddRenderer("late", MaterialWithPasses("T", "Forward", RenderQueue::Transparent));
  feature->Add(RenderPassEvent::AfterOpaques, [](PassContext& ctx) {
    CommandList cmd;
    cmd.SetGlobalFloat("_PoissonShadowsSpreadInv", 0.5f);
    cmd.EnableShaderKeyword("_POISSON_SHADOWS");
    // The state outlasts the command list that set it, and the recorded draw shows it.
    cmd.SetInvertCulling(true);
    ctx.Execute(cmd);
  });
  renderer.renderFrame(eng.scene.roots());
  ASSERT_EQ(backend.draws().size(), 1u);
  EXPECT_EQ(backend.draws()[0].value("_PoissonShadowsSpreadInv"), 0.5f);
  EXPECT_TRUE(backend.draws()[0].invertCulling);
  EXPECT_TRUE(renderer.globalKeywords().count("_POISSON_SHADOWS"));
}

// The renderer "fog" meets all the conditions, and the other three fail one each: the layer, the
// queue range or the missing pass tag.
TEST_F(Pipelines, DrawRenderersFiltersByPassTagQueueAndLayer) {
  const int fogLayer = 9;
  AddRenderer("fog", MaterialWithPasses("F", "Forward Fog Render", RenderQueue::Geometry), fogLayer);
  AddRenderer("fog elsewhere", MaterialWithPasses("F", "Forward Fog Render", RenderQueue::Geometry), 0);
  AddRenderer("fog but transparent", MaterialWithPasses("F", "Forward Fog Render", RenderQueue::Transparent),
              fogLayer);
  AddRenderer("plain", MaterialWithPasses("P", "Forward", RenderQueue::Geometry), fogLayer);
  auto override = MaterialWithPasses("Override", "Forward", RenderQueue::Geometry);
  // Capturing by reference is sound here because the body runs inside the renderFrame call below,
  // while these locals are alive.
  feature->Add(RenderPassEvent::AfterTransparents, [&](PassContext& ctx) {
    ctx.DrawRenderers({.passTag = "Fog Render",
                       .queueMin = 0,
                       .queueMax = RenderQueue::GeometryLast,
                       .layerMask = 1u << fogLayer,
                       .overrideMaterial = override});
  });
  renderer.renderFrame(eng.scene.roots());
  // The normal frame draws the renderers as well, so the records hold more than the filtered
  // draws. The override material's address tells the two apart.
  std::vector<std::string> fogDraws;
  for (const auto& d : backend.draws())
    if (d.material == override.get()) fogDraws.push_back(d.meshName);
  EXPECT_EQ(fogDraws, (std::vector<std::string>{"fog"}));
}

TEST_F(Pipelines, ACameraFinishesItsFrameInTheTargetItBeganWith) {
  AddRenderer("opaque", MaterialWithPasses("O", "Forward", RenderQueue::Geometry));
  AddRenderer("transparent", MaterialWithPasses("T", "Forward", RenderQueue::Transparent));
  // The camera is the sole owner, so replacing the target would destroy it unless the renderer
  // keeps its own reference for the length of the frame.
  cam->targetTexture = std::make_shared<RenderTexture>(RenderTextureDesc{.width = 64, .height = 64});
  cam->targetTexture->name = "first";
  // A pass gives the camera a new target mid-frame; the camera held the only reference.
  feature->Add(RenderPassEvent::AfterOpaques, [this](PassContext&) {
    cam->targetTexture = std::make_shared<RenderTexture>(RenderTextureDesc{.width = 32, .height = 32});
    cam->targetTexture->name = "second";
  });
  renderer.renderFrame(eng.scene.roots());
  ASSERT_EQ(backend.draws().size(), 2u);
  EXPECT_EQ(backend.draws()[0].targetName, "first");
  // The transparent draw comes after the switch and still goes to the target the frame began with.
  EXPECT_EQ(backend.draws()[1].targetName, "first");
  backend.ClearRecords();
  renderer.renderFrame(eng.scene.roots());  // the next frame uses the new one
  ASSERT_EQ(backend.draws().size(), 2u);
  EXPECT_EQ(backend.draws()[0].targetName, "second");
}

TEST_F(Pipelines, ARendererGivenAnotherMeshMidFrameIsDrawnWithTheOneItHadAtTheStart) {
  AddRenderer("glass", MaterialWithPasses("T", "Forward", RenderQueue::Transparent));
  auto* glass = eng.scene.FindByName("glass")->GetComponent<MeshRenderer>();
  // A pass swaps the mesh and material before transparents; the renderer held the only ones.
  feature->Add(RenderPassEvent::AfterOpaques, [glass](PassContext&) {
    // Replaces the last outside references to the old mesh and material just before they are
    // needed. The frame has to hold both from its start, or the transparent draw would read freed
    // objects.
    glass->mesh = Primitives::Cube();
    glass->setSharedMaterial(MaterialWithPasses("T2", "Forward", RenderQueue::Transparent));
  });
  renderer.renderFrame(eng.scene.roots());
  ASSERT_EQ(backend.draws().size(), 1u);
  EXPECT_EQ(backend.draws()[0].meshName, "glass");
  // The replacement's shader is named "T2", so "T" shows that the material, like the mesh, is the
  // one from the start.
  EXPECT_EQ(backend.draws()[0].shaderName, "T");
}

// Names obtained in an earlier frame, or released in this one, are no targets now; the
// temporaries a camera leaves go back to the pool in name order, whatever order they came in.
TEST_F(Pipelines, OnlyNamesObtainedNowAreTargetsAndLeftOnesReturnInNameOrder) {
  RenderTextureDesc d{.width = 16, .height = 16};
  // Chooses which commands the pass records. The body captures it by reference, so setting it to 1
  // below changes the next frame without adding another pass.
  int frame = 0;
  feature->Add(RenderPassEvent::AfterTransparents, [&](PassContext& ctx) {
    CommandList cmd;
    if (frame == 0) {
      // Obtained in reverse name order, so a pool that took them back in the order they came would
      // fail the check on "_then".
      cmd.GetTemporary("zeta", d);
      cmd.GetTemporary("alpha", d);
      cmd.GetTemporary("gone", d);
      // Published before its release, so the test can still find out which texture it was after
      // the name has gone.
      cmd.SetGlobalTexture("_gone", RenderTargetId::Named("gone"));
      cmd.ReleaseTemporary("gone");
      cmd.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named("gone"));
      cmd.SetGlobalTexture("_zeta", RenderTargetId::Named("zeta"));
      cmd.SetGlobalTexture("_alpha", RenderTargetId::Named("alpha"));
    } else {
      // The name was obtained in frame 0 only. Names do not carry over, so this blit is refused
      // and nothing is recorded.
      cmd.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named("zeta"));
      cmd.GetTemporary("next", d);
      cmd.GetTemporary("then", d);
      cmd.SetGlobalTexture("_next", RenderTargetId::Named("next"));
      cmd.SetGlobalTexture("_then", RenderTargetId::Named("then"));
    }
    ctx.Execute(cmd);
  });
  // Gives a raw pointer so that looking at a texture adds no lasting reference, which would keep
  // it from being handed out again.
  auto global = [&](const char* name) {
    return static_cast<RenderTexture*>(renderer.globals().GetTexture(name).get());
  };
  RenderTexture *gone = nullptr, *alpha = nullptr, *zeta = nullptr;
  {
    LogCapture log;
    renderer.renderFrame(eng.scene.roots());
    EXPECT_TRUE(log.contains("'gone' was never obtained"));
    EXPECT_TRUE(backend.blits().empty());
    gone = global("_gone");
    alpha = global("_alpha");
    zeta = global("_zeta");
    ASSERT_TRUE(gone && alpha && zeta);
  }
  // Unpublished, all are free: "gone" went back when released, then "alpha" and "zeta".
  for (const char* name : {"_gone", "_alpha", "_zeta"}) renderer.globals().SetTexture(name, nullptr);
  frame = 1;
  backend.ClearRecords();
  LogCapture log;
  renderer.renderFrame(eng.scene.roots());
  EXPECT_TRUE(log.contains("'zeta' was never obtained"));
  EXPECT_TRUE(backend.blits().empty());
  // The free textures stand in the order gone, alpha, zeta, and requests take them from the front:
  // "next" gets the first and "then" the second, while zeta is left over.
  EXPECT_EQ(global("_next"), gone);
  EXPECT_EQ(global("_then"), alpha);
  EXPECT_EQ(alpha->name, "then");
}

// A list recorded again every frame keeps its slots: a slot taken by another kind of command
// must come back as a fresh one, and a cleared list holds no texture or material, since the
// pool hands out only temporaries no one else holds.
TEST(CommandLists, ACommandRecordedInAReusedSlotIsFreshAndClearingLetsGo) {
  auto texture = std::make_shared<RenderTexture>(RenderTextureDesc{.width = 4, .height = 4});
  auto material = std::make_shared<Material>();
  CommandList cmd;
  // Fills a slot with as much as it can carry: a texture, a long name, a material and a pass other
  // than 0. The commands recorded later must show none of it.
  cmd.Blit(RenderTargetId::Of(texture), RenderTargetId::Named("a rather long temporary name"), material, 3);
  cmd.SetGlobalTexture("_aTextureOfQuiteALongName", texture);
  cmd.GetTemporary("tmp", RenderTextureDesc{.width = 2, .height = 2, .depthBits = 0});
  cmd.Clear();
  EXPECT_TRUE(cmd.commands().empty());
  // A count of 1 means the local variable is the only owner left, so clearing dropped the
  // references and did more than reset the size.
  EXPECT_EQ(texture.use_count(), 1);
  EXPECT_EQ(material.use_count(), 1);

  // These three take the slots used before by the blit, the global texture and the temporary. The
  // first slot, for instance, had pass 3 and must now report 0.
  cmd.SetGlobalFloat("_f", 2.0f);
  cmd.ClearRenderTarget(false, true, Color::black());
  cmd.SetRenderTarget(RenderTargetId::CameraTarget());
  ASSERT_EQ(cmd.commands().size(), 3u);
  // A default command to compare against. The third slot last held a 2 x 2 description without
  // depth, which must be back at its default.
  const RenderCommand fresh;
  for (const RenderCommand& c : cmd.commands()) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(c.source.kind, RenderTargetId::Kind::CameraTarget);
    EXPECT_TRUE(c.source.name.empty());
    EXPECT_FALSE(c.source.texture);
    EXPECT_EQ(c.destination.kind, RenderTargetId::Kind::CameraTarget);
    EXPECT_TRUE(c.destination.name.empty());
    EXPECT_FALSE(c.destination.texture);
    EXPECT_FALSE(c.material);
    EXPECT_FALSE(c.texture);
    EXPECT_EQ(c.pass, 0);
    EXPECT_EQ(c.desc, fresh.desc);
  }
  EXPECT_EQ(cmd.commands()[0].name, "_f");
  EXPECT_EQ(cmd.commands()[0].value, 2.0f);
  EXPECT_TRUE(cmd.commands()[1].name.empty());
  // ClearRenderTarget takes depth before colour, so the call with false, true clears colour alone.
  EXPECT_FALSE(cmd.commands()[1].depth);
  EXPECT_TRUE(cmd.commands()[1].color);
  EXPECT_TRUE(cmd.commands()[2].name.empty());
}

TEST(PipelineConfig, UnknownOrBrokenFeaturesAreLeftOutAndLogged) {
  Resources res("resources");
  RenderFeatureRegistry registry;
  struct Case {
    const char* feature;
    bool loads;
  };
  // The refused entries cover an unknown or missing type, a missing material, an unknown event, a
  // pass index out of range and values of the wrong kind or size. The shader has a single pass, so
  // 0 is the only index that loads. A downsample of 0 still loads, while 1e30 is refused.
  for (Case c :
       {Case{R"({"type": "NoSuchFeature"})", false}, Case{R"({"type": "Blit"})", false},
        Case{R"({"type": "Blit", "material": "materials/Invert", "event": "Sometime"})", false},
        Case{R"({"name": "no type"})", false},
        // The material's shader has one pass: any other would copy an empty picture back.
        Case{R"({"type": "Blit", "material": "materials/Invert", "pass": 1})", false},
        Case{R"({"type": "Blit", "material": "materials/Invert", "pass": -1})", false},
        // Values of the wrong kind are refused, not thrown out of the loader.
        Case{R"({"type": "Blit", "material": "materials/Invert", "pass": "first"})", false},
        Case{R"({"type": "Blit", "material": "materials/Invert", "downsample": "2"})", false},
        Case{R"({"type": "Blit", "material": "materials/Invert", "temporary": 5})", false},
        Case{R"({"type": "Blit", "material": "materials/Invert", "downsample": 1e30})", false},
        Case{R"({"type": "Blit", "material": "materials/Invert", "downsample": 0})", true},
        Case{R"({"type": "Blit", "material": "materials/Invert", "pass": 0, "downsample": 2})", true}}) {
    // Opened anew for each case, so a line logged for one entry cannot satisfy the check for the
    // next.
    LogCapture log;
    // Declared outside the macro, because the assignment happens inside it and the result is
    // needed afterwards.
    std::shared_ptr<RenderPipeline> p;
    std::string doc = std::string(R"({"features": [)") + c.feature + "]}";
    EXPECT_NO_THROW(p = RenderPipeline::FromJson(Json::parse(doc), registry, res)) << c.feature;
    // A refused feature does not cost the pipeline: it still loads, with an empty feature list.
    ASSERT_TRUE(p) << c.feature;
    EXPECT_EQ(p->features().size(), c.loads ? 1u : 0u) << c.feature;
    if (!c.loads) {
      EXPECT_FALSE(log.lines().empty()) << c.feature;
    }
  }
}

}  // namespace
}  // namespace engine
