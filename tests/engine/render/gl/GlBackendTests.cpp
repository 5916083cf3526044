// The GL back end beyond pictures: variants, targets, lights, and the window's events.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

class GlScene : public ::testing::Test {
 protected:
  GlScene() : eng({.resourcesRoot = "resources"}), renderer(test::Device().backend()) {
    GameObject* go = eng.scene.CreateObject("Main Camera");
    go->transform()->localPosition = {0, 0, -10};
    cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 2;
    cam->backgroundColor = Color::black();
  }

  MeshRenderer* AddQuad(std::shared_ptr<Material> m, Vector3 at = {}) {
    GameObject* go = eng.scene.CreateObject("quad");
    go->transform()->localPosition = at;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Quad(2);
    r->setSharedMaterial(std::move(m));
    return r;
  }

  Color32 Pixel(RenderTexture& target, int x, int y) {
    std::vector<Color32> px;
    EXPECT_TRUE(renderer.backend().ReadPixels(target, px));
    return px.empty() ? Color32{} : px[static_cast<size_t>(y) * target.width() + x];
  }

  Engine eng;
  Renderer renderer;
  Camera* cam = nullptr;
};

TEST_F(GlScene, EachKeywordSetCompilesOnce) {
  auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  AddQuad(m);
  renderer.renderFrame(eng.scene.roots());
  int base = test::Device().backend().programCount();
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(test::Device().backend().programCount(), base);
  m->EnableKeyword("_ALPHATEST_ON");
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(test::Device().backend().programCount(), base + 1);
  m->EnableKeyword("_NOT_DECLARED");  // the shader does not know it: no new variant
  renderer.renderFrame(eng.scene.roots());
  m->DisableKeyword("_ALPHATEST_ON");
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(test::Device().backend().programCount(), base + 1);
}

TEST_F(GlScene, CameraDrawsIntoTargetsOfEveryKind) {
  auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  m->SetColor("_Color", Color(1, 0.5f, 0, 1));
  AddQuad(m);
  struct Case {
    const char* what;
    RenderTextureDesc desc;
  };
  for (const Case& c :
       {Case{"plain", {.width = 64, .height = 64, .depthBits = 16}},
        Case{"msaa", {.width = 64, .height = 64, .depthBits = 32, .msaaSamples = 4}},
        // More samples than the card offers: the target is made with as many as it has.
        Case{"msaa beyond the card", {.width = 64, .height = 64, .depthBits = 16, .msaaSamples = 8}},
        Case{"hdr", {.width = 64, .height = 64, .format = TextureFormat::RGBA16F, .depthBits = 32}},
        Case{"mips", {.width = 64, .height = 64, .mipmaps = true}}}) {
    cam->targetTexture = std::make_shared<RenderTexture>(c.desc);
    renderer.renderFrame(eng.scene.roots());
    Color32 centre = Pixel(*cam->targetTexture, 32, 32);
    Color32 corner = Pixel(*cam->targetTexture, 1, 1);
    EXPECT_EQ(centre.r, 255) << c.what;
    EXPECT_NEAR(centre.g, 128, 1) << c.what;
    EXPECT_EQ(corner.r, 0) << c.what;
  }
}

// A UI-style mask: one quad writes only the stencil, a larger one draws only where it did.
TEST_F(GlScene, StencilMaskFromMaterialPropertiesClipsLaterDraws) {
  auto mask = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  mask->setRenderQueue(RenderQueue::Geometry - 1);
  mask->SetFloat("_ColorMask", 0);
  mask->SetFloat("_Stencil", 1);
  mask->SetFloat("_StencilComp", static_cast<float>(CompareFunction::Always));
  mask->SetFloat("_StencilOp", static_cast<float>(StencilOp::Replace));
  mask->SetFloat("_ZWrite", 0);
  auto content = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  content->SetColor("_Color", Color::red());
  content->SetFloat("_Stencil", 1);
  content->SetFloat("_StencilComp", static_cast<float>(CompareFunction::Equal));
  MeshRenderer* m = AddQuad(mask, {-1, 0, 0});  // covers x in [-2, 0]: the left half
  AddQuad(content)->transform()->localScale = {2, 2, 1};
  renderer.renderFrame(eng.scene.roots());
  RenderTexture& screen = *renderer.backend().screen();
  EXPECT_EQ(Pixel(screen, 64, 128).r, 255);  // inside the mask
  EXPECT_EQ(Pixel(screen, 192, 128).r, 0);   // outside it
  // The next frame clears the stencil: without the mask nothing shows.
  m->setEnabled(false);
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(Pixel(screen, 64, 128).r, 0);
  // A target asked for with 16 bits of depth has a stencil as well.
  m->setEnabled(true);
  cam->targetTexture =
      std::make_shared<RenderTexture>(RenderTextureDesc{.width = 256, .height = 256, .depthBits = 16});
  renderer.renderFrame(eng.scene.roots());
  EXPECT_EQ(Pixel(*cam->targetTexture, 64, 128).r, 255);
  EXPECT_EQ(Pixel(*cam->targetTexture, 192, 128).r, 0);
}

// A scene that uses every kind of state: blend modes, culling, a stencil mask, a shadow
// pass (depth only, pushed back) and depth test off. Drawn with the state cache and without,
// the pictures must be the same, the second cached frame included.
TEST_F(GlScene, StateCacheDrawsWhatUncachedDrawingDraws) {
  cam->transform()->localPosition = {0, 10, 0};
  cam->transform()->setLocalEulerAngles({90, 0, 0});
  cam->orthographicSize = 5;
  auto add = [&](std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, Vector3 at) {
    GameObject* go = eng.scene.CreateObject(mesh->name);
    go->transform()->localPosition = at;
    go->transform()->setLocalEulerAngles({90, 0, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->setSharedMaterial(std::move(m));
    return r;
  };
  auto unlit = [&](Color c, BlendMode blend) {
    auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
    m->SetColor("_Color", c);
    m->blend = blend;
    return m;
  };
  auto lit = std::make_shared<Material>(LoadShader(eng.resources, "Lit"));
  GameObject* ground = eng.scene.CreateObject("ground");
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->mesh = Primitives::Plane(10);
  gr->setSharedMaterial(lit);
  GameObject* cube = eng.scene.CreateObject("cube");
  cube->transform()->localPosition = {-2, 0.5f, -2};
  cube->AddComponent<MeshRenderer>()->mesh = Primitives::Cube();
  cube->GetComponent<MeshRenderer>()->setSharedMaterial(lit);
  GameObject* sun = eng.scene.CreateObject("sun");
  sun->transform()->setLocalEulerAngles({60, 30, 0});
  sun->AddComponent<Light>()->shadows = LightShadows::Hard;

  auto mask = unlit(Color::white(), BlendMode::Opaque);
  mask->setRenderQueue(RenderQueue::Transparent + 1);
  mask->SetColorMask(ColorWrite::None);
  mask->SetDepth(CompareFunction::Always, false);
  mask->SetStencil({.pass = StencilOp::Replace, .reference = 1});
  add(Primitives::Quad(3), mask, {2, 2, 2});
  auto masked = unlit(Color(0, 0, 1, 1), BlendMode::Alpha);
  masked->setRenderQueue(RenderQueue::Transparent + 2);
  masked->SetStencil({.compare = CompareFunction::Equal, .reference = 1});
  masked->SetDepth(CompareFunction::Disabled, false);
  add(Primitives::Quad(5), masked, {2, 3, 2});
  add(Primitives::Quad(2), unlit(Color(1, 0, 0, 0.5f), BlendMode::Alpha), {0, 1, 0});
  add(Primitives::Quad(2), unlit(Color(0, 0.5f, 0, 1), BlendMode::Additive), {-1, 1.5f, 1});
  auto frontCulled = unlit(Color(1, 1, 0, 1), BlendMode::Premultiplied);
  frontCulled->SetCull(CullMode::Front);
  add(Primitives::Quad(2), frontCulled, {2, 1, -2});
  auto both = unlit(Color(0, 1, 1, 1), BlendMode::Multiply);
  both->SetCull(CullMode::Off);
  add(Primitives::Quad(2), both, {-2, 2, 2})->transform()->setLocalEulerAngles({-90, 0, 0});

  GlBackend& gl = test::Device().backend();
  auto picture = [&] {
    renderer.renderFrame(eng.scene.roots());
    std::vector<Color32> px;
    EXPECT_TRUE(gl.ReadPixels(*gl.screen(), px));
    return px;
  };
  gl.setStateCaching(false);
  std::vector<Color32> uncached = picture();
  gl.setStateCaching(true);
  std::vector<Color32> first = picture();
  std::vector<Color32> second = picture();
  ASSERT_EQ(uncached.size(), first.size());
  auto differing = [&](const std::vector<Color32>& a) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
      n += a[i].r != uncached[i].r || a[i].g != uncached[i].g || a[i].b != uncached[i].b;
    return n;
  };
  EXPECT_EQ(differing(first), 0);
  EXPECT_EQ(differing(second), 0);
  // The scene is not trivially black: the ground is lit.
  auto at = [&](int x, int y) { return uncached[static_cast<size_t>(y) * 256 + x]; };
  EXPECT_GT(at(128, 10).r + at(128, 10).g, 40);
}

// A frame like the last one sends only what changed: here one colour of one material.
TEST_F(GlScene, RepeatedFrameSendsOnlyWhatChanged) {
  auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  m->SetColor("_Color", Color(1, 0.5f, 0, 1));
  for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) AddQuad(m, {x, 0, 0})->transform()->localScale = {0.4f, 0.4f, 1};
  GlBackend& gl = test::Device().backend();
  auto frame = [&] {
    renderer.renderFrame(eng.scene.roots());
    return gl.lastFrameCounters();
  };
  frame();
  BackendCounters again = frame();
  EXPECT_EQ(again.draws, 4);
  EXPECT_EQ(again.programBinds, 0);  // still in use from the last frame
  EXPECT_EQ(again.uniformUploads, 0);
  m->SetColor("_Color", Color::red());
  BackendCounters recoloured = frame();
  EXPECT_EQ(recoloured.uniformUploads, 1);  // the first draw's "_Color"; the others find it set
  EXPECT_EQ(Pixel(*gl.screen(), 128 - 96, 128).r, 255);

  gl.setStateCaching(false);
  BackendCounters uncached = frame();
  gl.setStateCaching(true);
  EXPECT_EQ(uncached.programBinds, 4);
  EXPECT_GT(uncached.uniformUploads, 4);
  EXPECT_GT(uncached.stateChanges, 3 * again.stateChanges);
}

// Textures and meshes die and others take their place between frames: the cache must not
// take the new texture or vertex array for the old one it had bound (GL may give a deleted
// object's number to the next one made; llvmpipe happens not to).
TEST_F(GlScene, ObjectsMadeUnderAReusedNameAreBoundAfresh) {
  auto texture = [](Color c) {
    auto t = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
  };
  auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  m->SetTexture("_BaseMap", texture(Color::red()));
  MeshRenderer* r = AddQuad(m);
  r->transform()->localScale = {0.5f, 0.5f, 1};
  renderer.renderFrame(eng.scene.roots());
  RenderTexture& screen = *renderer.backend().screen();
  ASSERT_EQ(Pixel(screen, 128, 128).r, 255);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The old texture and mesh die before the new ones are made.
    m->SetTexture("_BaseMap", nullptr);
    r->mesh.reset();
    renderer.renderFrame(eng.scene.roots());
    m->SetTexture("_BaseMap", texture(round % 2 ? Color::red() : Color::green()));
    r->mesh = Primitives::Quad(2);
    r->transform()->localScale = {round + 1.5f, 0.5f, 1};
    renderer.renderFrame(eng.scene.roots());
    Color32 centre = Pixel(screen, 128, 128), wide = Pixel(screen, 128 + 40 * (round + 1), 128);
    EXPECT_EQ(centre.g, round % 2 ? 0 : 255);
    EXPECT_EQ(wide.g, round % 2 ? 0 : 255);
    EXPECT_EQ(wide.r, round % 2 ? 255 : 0);
  }
}

TEST_F(GlScene, EveryShadowFilterVariantCompilesAndShadows) {
  cam->transform()->localPosition = {0, 10, 0};
  cam->transform()->setLocalEulerAngles({90, 0, 0});  // looking down, +z up the screen
  cam->orthographicSize = 5;
  auto lit = std::make_shared<Material>(LoadShader(eng.resources, "Lit"));
  auto add = [&](std::shared_ptr<Mesh> mesh, Vector3 at) {
    GameObject* go = eng.scene.CreateObject(mesh->name);
    go->transform()->localPosition = at;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->setSharedMaterial(lit);
  };
  add(Primitives::Plane(10), {0, 0, 0});
  add(Primitives::Cube(), {0, 0.5f, 0});
  GameObject* sun = eng.scene.CreateObject("sun");
  sun->transform()->setLocalEulerAngles({60, 0, 0});  // shadow falls towards +z
  sun->AddComponent<Light>()->shadows = LightShadows::Hard;
  renderer.globals().SetFloat("_PoissonShadowsSpreadInv", 1.0f / 700.0f);
  auto volume = std::make_shared<Texture3D>(4, 4, 4);
  renderer.globals().SetTexture("_PoissonShadowsRotationTexture", volume);
  for (std::vector<const char*> keys :
       std::vector<std::vector<const char*>>{{},
                                             {"_POISSON_SHADOWS", "_POISSON_SHADOWS_DISK_4"},
                                             {"_POISSON_SHADOWS", "_POISSON_SHADOWS_DISK_16"},
                                             {"_POISSON_SHADOWS_STRATIFIED", "_POISSON_SHADOWS_DISK_32"},
                                             {"_POISSON_SHADOWS_ROTATED", "_POISSON_SHADOWS_DISK_128"}}) {
    renderer.globalKeywords().clear();
    for (const char* k : keys) renderer.EnableKeyword(k);
    LogCapture log;
    renderer.renderFrame(eng.scene.roots());
    EXPECT_FALSE(log.contains("Shader")) << (keys.empty() ? "plain" : keys[0]);
    RenderTexture& screen = *renderer.backend().screen();
    Color32 shadowed = Pixel(screen, 128, 150), open = Pixel(screen, 40, 40);
    EXPECT_LT(shadowed.r + 40, open.r) << (keys.empty() ? "plain" : keys[0]);
  }
}

// The depth-normals prepass as a pipeline pass: opaque renderers with a "DepthOnly" pass are
// drawn again through an override material into a named target, published as a global.
TEST_F(GlScene, DepthNormalsPassDrawsThroughAnOverrideMaterial) {
  AddQuad(std::make_shared<Material>(LoadShader(eng.resources, "Lit")));
  struct DepthNormals : RenderPass, RenderFeature {
    std::shared_ptr<Material> material;
    void AddPasses(Camera&, std::vector<RenderPass*>& out) override { out.push_back(this); }
    void Execute(PassContext& ctx) override {
      RenderTextureDesc d = ctx.cameraTargetDesc();
      d.format = TextureFormat::RGBA8;
      d.depthBits = 32;
      CommandList cmd("DepthNormals Prepass");
      cmd.GetTemporary("_CameraDepthNormalsTexture", d);
      cmd.SetRenderTarget(RenderTargetId::Named("_CameraDepthNormalsTexture"));
      cmd.ClearRenderTarget(true, true, Color(0.5f, 0.5f, 1, 1));
      ctx.Execute(cmd);
      ctx.DrawRenderers(
          {.passTag = "DepthOnly", .queueMax = RenderQueue::GeometryLast, .overrideMaterial = material});
      cmd.Clear();
      cmd.SetGlobalTexture("_CameraDepthNormalsTexture", RenderTargetId::Named("_CameraDepthNormalsTexture"));
      ctx.Execute(cmd);
    }
  };
  auto feature = std::make_unique<DepthNormals>();
  feature->event = RenderPassEvent::AfterPrePasses;
  feature->material =
      std::make_shared<Material>(LoadShader(eng.resources, "Hidden/Internal-DepthNormalsTexture"));
  ASSERT_TRUE(feature->material->shader);
  cam->pipeline = std::make_shared<RenderPipeline>();
  cam->pipeline->AddFeature(std::move(feature));
  renderer.renderFrame(eng.scene.roots());
  auto tex =
      std::dynamic_pointer_cast<RenderTexture>(renderer.globals().GetTexture("_CameraDepthNormalsTexture"));
  ASSERT_TRUE(tex);
  Color32 c = Pixel(*tex, 128, 128);
  // Facing the camera: the normal packs to the middle; depth 10 of a far plane at 1000.
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.g, 128, 2);
  float depth = c.b / 255.0f + c.a / (255.0f * 255.0f);
  EXPECT_NEAR(depth, 0.01f, 0.001f);
  EXPECT_EQ(Pixel(*tex, 2, 2).b, 255);  // outside the quad: the clear colour
}

TEST_F(GlScene, PointLightLightsWithinItsRangeOnly) {
  cam->transform()->localPosition = {0, 10, 0};
  cam->transform()->setLocalEulerAngles({90, 0, 0});  // looking down
  cam->orthographicSize = 5;
  GameObject* ground = eng.scene.CreateObject("ground");
  auto* r = ground->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Plane(10);
  r->setSharedMaterial(std::make_shared<Material>(LoadShader(eng.resources, "Lit")));
  renderer.ambientColor = Color::black();
  GameObject* lamp = eng.scene.CreateObject("lamp");
  lamp->transform()->localPosition = {0, 1, 0};
  auto* light = lamp->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = Color(1, 0, 0);
  light->range = 3;
  renderer.renderFrame(eng.scene.roots());
  RenderTexture& screen = *renderer.backend().screen();
  Color32 under = Pixel(screen, 128, 128), far = Pixel(screen, 10, 10);
  EXPECT_GT(under.r, 100);
  EXPECT_EQ(under.g, 0);
  EXPECT_EQ(far.r, 0);
}

TEST_F(GlScene, VolumeTexturesAreSampledInThreeDimensions) {
  auto shader = Shader::Parse("Volume", R"(
#vertex
uniform mat4 _MatrixVP;
void main() { gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0)); }
#fragment
uniform sampler3D _Volume;
uniform float _Slice;
out vec4 o_Color;
void main() { o_Color = texture(_Volume, vec3(0.5, 0.5, _Slice)); }
)");
  ASSERT_TRUE(shader);
  auto volume = std::make_shared<Texture3D>(2, 2, 2);
  volume->filterMode = FilterMode::Point;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) volume->SetPixel(x, y, z, z == 0 ? Color::red() : Color::green());
  volume->Apply();
  auto m = std::make_shared<Material>(shader);
  m->SetTexture("_Volume", volume);
  AddQuad(m);
  for (float slice : {0.25f, 0.75f}) {
    m->SetFloat("_Slice", slice);
    renderer.renderFrame(eng.scene.roots());
    Color32 c = Pixel(*renderer.backend().screen(), 128, 128);
    EXPECT_EQ(c.r, slice < 0.5f ? 255 : 0);
    EXPECT_EQ(c.g, slice < 0.5f ? 0 : 255);
  }
}

// A floor mirror as the game builds one: a reflection camera with the main view times the
// reflection about the floor, an oblique near plane on the floor, inverted culling, rendered
// on demand from the begin-camera event.
TEST_F(GlScene, MirrorCameraSeesWhatIsAboveTheFloorAndNothingBelow) {
  cam->orthographic = false;
  cam->transform()->localPosition = {0, 3, -6};
  cam->transform()->setLocalEulerAngles({25, 0, 0});
  auto solid = [&](Color c) {
    auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
    m->SetColor("_Color", c);
    return m;
  };
  auto add = [&](const char* name, Color c, Vector3 at) {
    GameObject* go = eng.scene.CreateObject(name);
    go->transform()->localPosition = at;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Cube();
    r->setSharedMaterial(solid(c));
  };
  add("above", Color::red(), {0, 1, 0});
  add("below", Color::green(), {0, -1.5f, 0});

  GameObject* mirrorObject = eng.scene.CreateObject("mirror");
  auto* reflection = mirrorObject->AddComponent<Camera>();
  reflection->cameraType = CameraType::Reflection;
  reflection->renderShadows = false;
  reflection->setEnabled(false);  // rendered by hand only
  reflection->targetTexture =
      std::make_shared<RenderTexture>(RenderTextureDesc{.width = 128, .height = 128, .depthBits = 16});
  reflection->backgroundColor = Color::black();

  renderer.AddBeginCameraListener([&](Camera& source) {
    if (source.cameraType == CameraType::Reflection) return;
    Matrix4x4 flipY = Matrix4x4::Scale({1, -1, 1});  // reflection about the plane y = 0
    reflection->setWorldToCameraMatrix(source.worldToCameraMatrix() * flipY);
    reflection->ResetProjectionMatrix();
    Matrix4x4 view = reflection->worldToCameraMatrix();
    Vector3 cq = view.MultiplyPoint3x4({0, 0, 0});
    Vector3 cn = view.MultiplyVector({0, 1, 0}).normalized();
    reflection->setProjectionMatrix(reflection->CalculateObliqueMatrix(Vector4(cn, -Vector3::Dot(cq, cn))));
    renderer.invertCulling = true;
    renderer.RenderCamera(*reflection);
    renderer.invertCulling = false;
  });
  renderer.renderFrame(eng.scene.roots());

  std::vector<Color32> px;
  ASSERT_TRUE(renderer.backend().ReadPixels(*reflection->targetTexture, px));
  int red = 0, green = 0;
  for (Color32 c : px) {
    red += c.r > 200 && c.g < 50;
    green += c.g > 200 && c.r < 50;
  }
  EXPECT_GT(red, 200);  // the cube above, seen in the mirror
  EXPECT_EQ(green, 0);  // the one below the floor is cut by the near plane
  // The main view sees both.
  ASSERT_TRUE(renderer.backend().ReadPixels(*renderer.backend().screen(), px));
  green = 0;
  for (Color32 c : px) green += c.g > 200 && c.r < 50;
  EXPECT_GT(green, 0);
}

// One mesh, texture and material drawn by two devices in turn: each back end keeps its own
// card copies and never touches the other's.
TEST(GlWindow, WindowedDevicePresentsAndSharesResourcesWithAnotherDevice) {
  LogCapture log;
  Engine eng({.resourcesRoot = "resources"});
  GameObject* go = eng.scene.CreateObject("cam");
  go->transform()->localPosition = {0, 0, -10};
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 1;
  auto tex = std::make_shared<Texture2D>(2, 2);
  for (int i = 0; i < 4; ++i) tex->SetPixel(i % 2, i / 2, Color(0, 1, 0));
  auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  m->SetTexture("_BaseMap", tex);
  auto* r = eng.scene.CreateObject("quad")->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Quad(4);
  r->setSharedMaterial(m);
  auto centre = [](GlBackend& gl) {
    std::vector<Color32> px;
    EXPECT_TRUE(gl.ReadPixels(*gl.screen(), px));
    return px.empty() ? Color32{} : px[px.size() / 2 + gl.screen()->width() / 2];
  };
  {
    Renderer shared(test::Device().backend());
    shared.renderFrame(eng.scene.roots());
    EXPECT_EQ(centre(test::Device().backend()).g, 255);
  }
  {
    // Not headless: a real window wherever the video driver gives one (offscreen in tests).
    auto windowed = GraphicsDevice::create({.width = 64, .height = 48, .headless = false, .vsync = false});
    ASSERT_TRUE(windowed);
    Renderer renderer(windowed->backend());
    renderer.renderFrame(eng.scene.roots());
    windowed->Present();
    EXPECT_EQ(centre(windowed->backend()).g, 255);
  }
  test::Device().makeCurrent();
  Renderer again(test::Device().backend());
  tex->SetPixel(0, 0, Color(0, 1, 0));
  tex->Apply();
  again.renderFrame(eng.scene.roots());
  EXPECT_EQ(centre(test::Device().backend()).g, 255);
  EXPECT_FALSE(log.contains("OpenGL error"));
}

TEST(GlWindow, ScreenshotWritesWhatTheScreenHolds) {
  GraphicsDevice& device = test::Device();
  Engine eng({.resourcesRoot = "resources"});
  Renderer renderer(device.backend());
  auto* cam = eng.scene.CreateObject("cam")->AddComponent<Camera>();
  cam->backgroundColor = Color(0, 0, 1);
  cam->rect = Rect(0, 0, 0.5f, 1);  // the left half only
  auto* right = eng.scene.CreateObject("right")->AddComponent<Camera>();
  right->backgroundColor = Color(1, 1, 0);
  right->rect = Rect(0.5f, 0, 0.5f, 1);
  renderer.renderFrame(eng.scene.roots());
  std::string path = ::testing::TempDir() + "/screenshot.png";
  ASSERT_TRUE(device.writePng(path));
  int w = 0, h = 0;
  std::vector<Color32> px;
  ASSERT_TRUE(readPng(path, w, h, px));
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(px[0], (Color32{0, 0, 255, 255}));      // bottom left
  EXPECT_EQ(px[255], (Color32{255, 255, 0, 255}));  // bottom right
  std::filesystem::remove(path);
}

// A full-screen pass on a camera that has only part of the screen reads and writes that part.
TEST(GlWindow, PipelinePassOfAViewportCameraStaysInsideItsViewport) {
  GraphicsDevice& device = test::Device();
  Engine eng({.resourcesRoot = "resources"});
  Renderer renderer(device.backend());
  auto* right = eng.scene.CreateObject("right")->AddComponent<Camera>();
  right->backgroundColor = Color(1, 0, 0);
  right->rect = Rect(0.5f, 0, 0.5f, 1);
  right->depth = -1;  // drawn first: the left camera's pass must leave it alone
  auto* left = eng.scene.CreateObject("left")->AddComponent<Camera>();
  left->backgroundColor = Color(0, 0, 1);
  left->rect = Rect(0, 0, 0.5f, 1);
  left->pipeline = RenderPipeline::FromJson(
      Json::parse(R"({"features": [{"type": "Blit", "material": "materials/Invert"}]})"), renderer.features(),
      eng.resources);
  renderer.renderFrame(eng.scene.roots());
  std::vector<Color32> px;
  ASSERT_TRUE(device.backend().ReadPixels(*device.backend().screen(), px));
  for (int x : {2, 64, 125}) EXPECT_EQ(px[128 * 256 + x], (Color32{255, 255, 0, 255})) << x;  // blue inverted
  for (int x : {130, 192, 253}) EXPECT_EQ(px[128 * 256 + x], (Color32{255, 0, 0, 255})) << x;  // untouched
}

TEST(GlWindow, EventsBecomeInput) {
  GraphicsDevice& device = test::Device();
  Input input;
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_LEFT;
  push(e);
  EXPECT_TRUE(device.pollEvents(input));
  EXPECT_TRUE(input.pointerDown);
  EXPECT_TRUE(input.pointerHeld);
  EXPECT_EQ(input.pointerPosition, Vector2(10, 256 - 20));  // origin bottom left
  EXPECT_TRUE(input.key(Key::Left));

  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 15;
  e.motion.y = 20;
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 15;
  e.button.y = 20;
  push(e);
  EXPECT_TRUE(device.pollEvents(input));
  EXPECT_FALSE(input.pointerDown);  // edges last one frame
  EXPECT_TRUE(input.pointerUp);
  EXPECT_FALSE(input.pointerHeld);
  EXPECT_EQ(input.pointerDelta, Vector2(5, 0));
  EXPECT_TRUE(input.key(Key::Left));  // held until released

  // Touch: the first finger down is the pointer; a second finger does not move it.
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event f{};
    f.type = type;
    f.tfinger.fingerId = id;
    f.tfinger.x = x;
    f.tfinger.y = y;
    push(f);
  };
  finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
  finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
  EXPECT_TRUE(device.pollEvents(input));
  EXPECT_TRUE(input.pointerDown);
  EXPECT_EQ(input.pointerPosition, Vector2(128, 192));
  finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
  finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  EXPECT_TRUE(device.pollEvents(input));
  EXPECT_TRUE(input.pointerUp);
  EXPECT_EQ(input.pointerPosition, Vector2(128, 128));

  // A resize gives the screen target the new size, and says so for one frame.
  auto resize = [&](int w, int h) {
    SDL_Event r{};
    r.type = SDL_WINDOWEVENT;
    r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    r.window.data1 = w;
    r.window.data2 = h;
    push(r);
  };
  resize(320, 200);
  EXPECT_TRUE(device.pollEvents(input));
  EXPECT_TRUE(input.resized);
  EXPECT_EQ(device.backend().screen()->width(), 320);
  EXPECT_EQ(device.backend().screen()->height(), 200);
  resize(256, 256);  // back, for the other tests
  EXPECT_TRUE(device.pollEvents(input));
  EXPECT_EQ(device.backend().screen()->width(), 256);

  e = {};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(device.pollEvents(input));
  EXPECT_TRUE(input.quitRequested);
}

}  // namespace
}  // namespace engine
