// The game's pipeline features drawn headless on llvmpipe, compared with references.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "render/FogPassFeature.h"
#include "render/GrabPassFeature.h"
#include "render/Mirror.h"
#include "render/OutlineMixFeature.h"
#include "render/PoissonSamplingShadows.h"
#include "tests/render/gl/BatchPictureFixture.h"

namespace {

using namespace engine;
using namespace batch_pictures;

constexpr int OverlayLayer = 20;

class PassPictures : public BatchPictures {
 protected:
  Camera* Orthographic(const char* name, float depth) {
    GameObject* go = eng.scene.CreateObject(name);
    go->transform()->localPosition = {0, 0, -10};
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 2;
    cam->depth = depth;
    cam->backgroundColor = Color(0.1f, 0.1f, 0.2f);
    cam->pipeline = std::make_shared<RenderPipeline>();
    return cam;
  }

  MeshRenderer* Quad(const char* name, std::shared_ptr<Material> m, Vector3 at, float size, int layer = 0) {
    GameObject* go = eng.scene.CreateObject(name);
    go->layer = layer;
    go->transform()->localPosition = at;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Quad(size);
    r->setSharedMaterial(std::move(m));
    return r;
  }

  std::shared_ptr<Material> Solid(Color c) {
    auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
    m->SetColor("_Color", c);
    return m;
  }

  // A material whose one pass shows a global texture across its quad.
  static std::shared_ptr<Material> Showing(const std::string& global) {
    return std::make_shared<Material>(Shader::Parse("Show" + global, R"(
#vertex
uniform mat4 _MatrixVP;
out vec2 v_uv;
void main() {
  v_uv = a_TexCoord0.xy;
  gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0));
}
#fragment
uniform sampler2D )" + global + R"(;
in vec2 v_uv;
out vec4 o_Color;
void main() { o_Color = vec4(texture()" + global + R"(, v_uv).rgb, 1.0); }
)"));
  }
};

// The main camera grabs its picture at full size and, at a quarter size, the fog copy with a
// fog renderer (seen only through its "Fog Render" pass) drawn into it. A second camera shows
// the two copies side by side along the bottom: the grab sharp and fog-free, the fog coarse
// with the white fog band across its middle.
TEST_F(PassPictures, GrabAndFogCopiesShownBelowTheScene) {
  Camera* main = Orthographic("Main Camera", 0);
  main->cullingMask = ~(1u << OverlayLayer);
  main->pipeline->AddFeature(std::make_unique<GrabPassFeature>());
  const int fogLayer = 8;
  main->pipeline->AddFeature(std::make_unique<FogPassFeature>(
      FogPassFeature::FogPassSettings{.downsample = 4, .layerMask = static_cast<uint32_t>(fogLayer)}));
  Quad("red", Solid(Color(0.9f, 0.2f, 0.2f)), {-1, 1, 0}, 1.5f);
  Quad("green", Solid(Color(0.2f, 0.8f, 0.3f)), {1, 1, 0}, 1.5f);
  Quad("blue", Solid(Color(0.2f, 0.4f, 0.9f)), {0, 0.2f, 0}, 0.6f);
  auto fog = std::make_shared<Material>(Shader::Parse("FogBand", R"(
#pass Fog Render
#vertex
uniform mat4 _MatrixVP;
void main() { gl_Position = _MatrixVP * (a_InstanceMatrix * vec4(a_Position, 1.0)); }
#fragment
out vec4 o_Color;
void main() { o_Color = vec4(0.95, 0.95, 0.95, 1.0); }
)"));
  MeshRenderer* band = Quad("fog band", fog, {0, 0, -1}, 1, fogLayer);
  band->transform()->localScale = {4, 0.6f, 1};

  Camera* overlay = Orthographic("Overlay", 1);
  overlay->clearFlags = ClearFlags::Depth;
  overlay->cullingMask = 1u << OverlayLayer;
  Quad("grab shown", Showing("_grabTexture"), {-1, -1.2f, -2}, 1.5f, OverlayLayer);
  Quad("fog shown", Showing("_fogTexture"), {1, -1.2f, -2}, 1.5f, OverlayLayer);

  renderer.renderFrame(eng.scene.roots());
  renderer.renderFrame(eng.scene.roots());  // steady: the copies of the second frame are shown
  EXPECT_TRUE(Matches("grab_and_fog_copies"));
}

// The outline mix on a sprite: the figure drawn through the batches over a clear of alpha 0,
// then the camera's picture run through the outline material: a cyan line round the figure.
TEST_F(PassPictures, ASpriteOutlinedByTheMixPass) {
  Camera* cam = MakeCamera({0, 0.9f, -2.6f}, {10, 0, 0});
  cam->backgroundColor = Color(0.1f, 0.1f, 0.15f, 0.0f);
  auto outline = LoadMaterial(eng.resources, "materials/OutlineMix")->Clone();
  outline->SetColor("_OutlineColor", Color(0.1f, 0.9f, 1, 1));
  cam->pipeline = std::make_shared<RenderPipeline>();
  cam->pipeline->AddFeature(
      std::make_unique<OutlineMixFeature>(OutlineMixFeature::OutlineMixSettings{.outlineMaterial = outline}));
  AddSun({40, -35, 0});
  SpritesPool::LoadTexture("test_sprites");
  const SpriteData& hero = Used("test_hero");
  const std::array<float, 8> plain{1, 1, 1, 1, 0, 0, 0, 0};
  Frame([&] { SpriteMeshRenderer::insertSpriteData(hero, {0, 0, 0, 2}, {0, 0}, 0, 1, 1, 0, plain); });
  EXPECT_TRUE(Matches("sprite_outlined"));
}

// One scene through two cameras side by side under a hard-shadowed sun: the left camera's
// pipeline switches the Poisson filter off (one tap, a hard edge), the right one's on with a
// disk of 32 taps (a soft edge).
TEST_F(PassPictures, HardShadowOnTheLeftPoissonSoftenedOnTheRight) {
  auto lit = [&](Color c) { return Lit(c); };
  Quad("ground", lit(Color(0.8f, 0.8f, 0.75f)), {0, 0, 0}, 1)->mesh = Primitives::Plane(10);
  MeshRenderer* cube = Quad("cube", lit(Color(0.9f, 0.3f, 0.2f)), {0, 0.5f, 0}, 1);
  cube->mesh = Primitives::Cube();
  cube->transform()->setLocalEulerAngles({0, 30, 0});
  GameObject* sun = eng.scene.CreateObject("sun");
  sun->transform()->setLocalEulerAngles({50, -30, 0});
  auto* light = sun->AddComponent<Light>();
  light->shadows = LightShadows::Hard;
  light->shadowDistance = 12;
  for (bool soft : {false, true}) {
    GameObject* go = eng.scene.CreateObject(soft ? "Soft Camera" : "Hard Camera");
    go->transform()->localPosition = {0, 6, -4.5f};
    go->transform()->setLocalEulerAngles({55, 0, 0});
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 45;
    cam->rect = Rect(soft ? 0.5f : 0.0f, 0, 0.5f, 1);
    cam->backgroundColor = Color(0.1f, 0.1f, 0.15f);
    cam->depth = soft ? 1.0f : 0.0f;
    cam->pipeline = std::make_shared<RenderPipeline>();
    auto poisson = std::make_unique<PoissonSamplingShadows>(renderer);
    poisson->Mode = soft ? PoissonSamplingShadows::PoissonSamplingMode::PoissonSampling
                         : PoissonSamplingShadows::PoissonSamplingMode::Disabled;
    poisson->SamplesCount = PoissonSamplingShadows::PoissonSamplesCount::_32;
    poisson->Spread = 250;
    poisson->Create();
    cam->pipeline->AddFeature(std::move(poisson));
  }
  renderer.renderFrame(eng.scene.roots());
  EXPECT_TRUE(Matches("shadow_hard_and_poisson_soft"));
}

// A floor mirror: the floor's shader mixes its colour with "_ReflectionMap" at each pixel's
// screen place, so the cubes standing on it show upside down below them; nothing under the
// floor is reflected.
TEST_F(PassPictures, CubesReflectedInAFloorMirror) {
  Camera* cam = MakeCamera({0, 2.2f, -5}, {22, 0, 0});
  cam->backgroundColor = Color(0.15f, 0.15f, 0.25f);
  AddSun({50, -30, 0});
  auto floor = std::make_shared<Material>(LoadShader(eng.resources, "MirrorSurface"));
  floor->SetColor("_Color", Color(0.2f, 0.25f, 0.3f));
  floor->SetFloat("_Reflectivity", 0.6f);
  MeshRenderer* ground = Quad("floor", floor, {0, 0, 0}, 1);
  ground->mesh = Primitives::Plane(8);
  ground->castShadows = false;
  MeshRenderer* red = Quad("red", Lit(Color(0.9f, 0.25f, 0.2f)), {-0.9f, 0.6f, 0.5f}, 1);
  red->mesh = Primitives::Cube();
  red->transform()->setLocalEulerAngles({0, 30, 0});
  MeshRenderer* blue = Quad("blue", Lit(Color(0.25f, 0.4f, 0.9f)), {1.0f, 0.35f, -0.3f}, 1);
  blue->mesh = Primitives::Cube();
  blue->transform()->localScale = {0.7f, 0.7f, 0.7f};
  MeshRenderer* buried = Quad("below the floor", Lit(Color(0.2f, 0.9f, 0.2f)), {0, -1.2f, 1}, 1);
  buried->mesh = Primitives::Cube();

  GameObject* go = eng.scene.CreateObject("floor mirror");
  go->transform()->setLocalEulerAngles({-90, 0, 0});  // forward up
  auto* reflection = go->AddComponent<Camera>();
  reflection->backgroundColor = Color(0.15f, 0.15f, 0.25f);
  auto* mirror = go->AddComponent<pLumix::Mirrors::Mirror>();
  mirror->setTextureScale(0.5f);
  mirror->renderers().push_back(ground);
  renderer.renderFrame(eng.scene.roots());
  EXPECT_TRUE(Matches("cubes_in_floor_mirror"));
}

}  // namespace
