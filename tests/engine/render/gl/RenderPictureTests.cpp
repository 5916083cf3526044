// Pictures drawn headless on llvmpipe, compared with references.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Each test fills a scene, or queues instanced draws on the renderer, draws a single frame to the
// shared headless screen, and then checks the frame's counters, its pixels, or both. The helpers
// only build objects, so nothing reaches the screen before Draw(), and whatever belongs in the
// picture must be set up ahead of it. Engine and renderer are new for each test, while the device
// underneath outlives them. The counters catch lost batching, which a matching picture alone would
// not show.
class RenderPictures : public ::testing::Test {
 protected:
  RenderPictures() : eng({.resourcesRoot = "resources"}), renderer(test::Device().backend()) {}

  Camera* MakeCamera(Vector3 position, Vector3 euler, Color background) {
    GameObject* go = eng.scene.CreateObject("Main Camera");
    go->transform()->localPosition = position;
    go->transform()->setLocalEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->backgroundColor = background;
    return cam;
  }

  std::shared_ptr<Material> Colored(const char* shader, Color c) {
    auto m = std::make_shared<Material>(LoadShader(eng.resources, shader));
    m->SetColor("_Color", c);
    return m;
  }

  MeshRenderer* AddRenderer(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                            Vector3 at) {
    GameObject* go = eng.scene.CreateObject(name);
    go->transform()->localPosition = at;
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->setSharedMaterial(std::move(m));
    return r;
  }

  // Instanced draws queued on the renderer are not under these roots; they join the frame because
  // they were added before this call.
  void Draw() { renderer.renderFrame(eng.scene.roots()); }

  Engine eng;
  Renderer renderer;
};

TEST_F(RenderPictures, LitCubeOnPlaneCastsSoftShadow) {
  MakeCamera({0, 2.5f, -3.5f}, {30, 0, 0}, Color(0.1f, 0.1f, 0.15f));
  AddRenderer("ground", Primitives::Plane(10), Colored("Lit", Color(0.8f, 0.8f, 0.8f)), {0, 0, 0});
  MeshRenderer* cube =
      AddRenderer("cube", Primitives::Cube(), Colored("Lit", Color(0.9f, 0.3f, 0.2f)), {0, 0.5f, 0});
  cube->transform()->setLocalEulerAngles({0, 30, 0});
  GameObject* sun = eng.scene.CreateObject("sun");
  sun->transform()->setLocalEulerAngles({45, -40, 0});
  auto* light = sun->AddComponent<Light>();
  light->shadows = LightShadows::Soft;
  light->shadowDistance = 20;
  Draw();
  // Ground and cube, each drawn once into the shadow map and once into the view.
  EXPECT_EQ(renderer.stats().drawCalls, 4);
  EXPECT_TRUE(test::MatchesReference("lit_cube_shadow"));
}

TEST_F(RenderPictures, TenThousandInstancedQuadsInTenDraws) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, Color::black());
  cam->orthographic = true;
  // This is half the view height: the square screen shows -50 to 50 both ways, so 100 by 100 quads
  // centred from -49.5 to 49.5 just fill it.
  cam->orthographicSize = 50;
  auto quad = Primitives::Quad(0.8f);
  auto mat = Colored("Unlit", Color::white());
  mat->enableInstancing = true;
  std::vector<Matrix4x4> matrices;
  std::vector<InstanceRecord> records;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      // Entry y * 100 + x of both lists describes the same quad, so the two pushes must stay in
      // step.
      matrices.push_back(Matrix4x4::Translate({x - 49.5f, y - 49.5f, 0}));
      // The first four values run from (0, 0, 1, 1) at x = 0, y = 0 to (1, 1, 0, 1) at x = 99, y =
      // 99, so a record paired with the wrong matrix changes the picture.
      records.push_back({{x / 99.0f, y / 99.0f, 1.0f - x / 99.0f, 1}, {0, 0, 0, 0}});
    }
  }
  renderer.instancedDraws().Add({.mesh = quad, .material = mat}, matrices, records);
  Draw();
  // 10000 quads in 10 draws makes 1000 instances a draw, and two triangles a quad make the 20000
  // below.
  EXPECT_EQ(renderer.stats().drawCalls, 10);
  EXPECT_EQ(renderer.stats().instances, 10000);
  EXPECT_EQ(renderer.stats().triangles, 20000);
  EXPECT_TRUE(test::MatchesReference("instanced_quads"));
}

// A picture that is not the same mirrored: an "L" with a dot.
std::shared_ptr<Texture2D> LShape() {
  auto t = std::make_shared<Texture2D>(16, 16);
  // Point sampling keeps texel edges hard, so neighbouring colours do not mix when the 16 texels
  // are enlarged.
  t->filterMode = FilterMode::Point;
  // The stem fills columns 2 to 4, the foot 5 to 11 at low y, and the dot 10 to 12 higher up, so a
  // flip on either axis shows.
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 5; ++x) t->SetPixel(x, y, Color(1, 1, 0.2f));
  for (int y = 2; y < 5; ++y)
    for (int x = 5; x < 12; ++x) t->SetPixel(x, y, Color(1, 0.6f, 0.2f));
  for (int y = 10; y < 13; ++y)
    for (int x = 10; x < 13; ++x) t->SetPixel(x, y, Color(0.3f, 1, 0.3f));
  t->Apply();
  return t;
}

TEST_F(RenderPictures, MirroredAndPlainSpriteFromOneInstancedDrawWithCullingOff) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, Color(0.2f, 0.2f, 0.3f));
  cam->orthographic = true;
  cam->orthographicSize = 2;
  auto mat = Colored("Unlit", Color::white());
  mat->SetTexture("_BaseMap", LShape());
  mat->EnableKeyword("_ALPHATEST_ON");
  mat->SetFloat("_Cutoff", 0.5f);
  mat->SetFloat("_Cull", static_cast<float>(CullMode::Off));
  // The negative x scale mirrors the second sprite and reverses its winding. Both instances share
  // one draw and so one cull state, which must be off for both to appear.
  Matrix4x4 both[2] = {Matrix4x4::TRS({-1, 0, 0}, Quaternion::identity(), {1.5f, 1.5f, 1}),
                       Matrix4x4::TRS({1, 0, 0}, Quaternion::identity(), {-1.5f, 1.5f, 1})};
  renderer.instancedDraws().Add({.mesh = Primitives::Quad(), .material = mat}, both);
  Draw();
  EXPECT_EQ(renderer.stats().drawCalls, 1);
  EXPECT_TRUE(test::MatchesReference("mirrored_sprite"));
}

TEST_F(RenderPictures, BackFaceCullingHidesTheMirroredInstance) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, Color::black());
  cam->orthographic = true;
  cam->orthographicSize = 2;
  auto mat = Colored("Unlit", Color::white());  // "_Cull" unset: back faces culled
  Matrix4x4 both[2] = {Matrix4x4::TRS({-1, 0, 0}, Quaternion::identity(), {1, 1, 1}),
                       Matrix4x4::TRS({1, 0, 0}, Quaternion::identity(), {-1, 1, 1})};
  renderer.instancedDraws().Add({.mesh = Primitives::Quad(), .material = mat}, both);
  Draw();
  std::vector<Color32> px;
  // A failed read has to stop the test here, since the lookups below index px directly.
  ASSERT_TRUE(renderer.backend().ReadPixels(*renderer.backend().screen(), px));
  // Rows are 256 pixels, the width the device is created with. The view is 4 units across, so
  // world x = -1 lands on column (-1 + 2) / 4 * 256 = 64 and x = 1 on 192. Row 128 is in the
  // middle whichever end rows are counted from.
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 256 + x]; };
  EXPECT_EQ(at(64, 128).r, 255);  // the plain one, left of centre
  // The background is black, so 0 means nothing was drawn here; the white quad would give 255.
  EXPECT_EQ(at(192, 128).r, 0);   // the mirrored one winds the other way
}

TEST_F(RenderPictures, AlphaTestedInstancedCastersLeaveHolesInTheirShadow) {
  MakeCamera({0, 6, -5}, {50, 0, 0}, Color(0.1f, 0.1f, 0.15f));
  AddRenderer("ground", Primitives::Plane(12), Colored("Lit", Color(0.8f, 0.8f, 0.8f)), {0, 0, 0});
  // A round hole in each card.
  auto holes = std::make_shared<Texture2D>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The centre lies between texels 15 and 16, and the radius is 8 texels. Texel (15, 15) gives
      // 0.25 + 0.25 = 0.5, under 64, so its alpha is 0 and falls below the cutoff; the corner (0,
      // 0) gives 480.5 and stays opaque.
      float dx = x - 15.5f, dy = y - 15.5f;
      holes->SetPixel(x, y, Color(0.3f, 0.6f, 1.0f, dx * dx + dy * dy < 64 ? 0.0f : 1.0f));
    }
  holes->Apply();
  auto card = Colored("Lit", Color::white());
  card->SetTexture("_BaseMap", holes);
  card->EnableKeyword("_ALPHATEST_ON");
  card->SetFloat("_Cutoff", 0.5f);
  // The sun and the camera face opposite sides of the cards, so culling one side would lose them
  // from the shadow map or from the view.
  card->SetFloat("_Cull", static_cast<float>(CullMode::Off));
  std::vector<Matrix4x4> cards;
  for (int i = 0; i < 3; ++i)
    cards.push_back(Matrix4x4::TRS({-2.0f + 2.0f * i, 1.0f, 0}, Quaternion::identity(), {1.6f, 1.6f, 1}));
  renderer.instancedDraws().Add({.mesh = Primitives::Quad(), .material = card, .castShadows = true}, cards);
  GameObject* sun = eng.scene.CreateObject("sun");
  sun->transform()->setLocalEulerAngles({45, 160, 0});  // from behind the cards, towards the camera
  sun->AddComponent<Light>()->shadows = LightShadows::Hard;
  Draw();
  // Ground twice (map and view), the cards twice.
  EXPECT_EQ(renderer.stats().drawCalls, 4);
  EXPECT_TRUE(test::MatchesReference("alpha_tested_shadow"));
}

TEST_F(RenderPictures, PipelineFeatureInvertsTheCameraThroughATemporaryTarget) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, Color(0, 0, 1));
  cam->orthographic = true;
  cam->orthographicSize = 2;
  // The square sits off centre on both axes, so a blit that flipped the image would move it and
  // miss the reference.
  AddRenderer("square", Primitives::Quad(2), Colored("Unlit", Color(1, 0, 0)), {0.5f, 0.5f, 0});
  Json config = Json::parse(R"({"features": [{"type": "Blit", "material": "materials/Invert"}]})");
  cam->pipeline = RenderPipeline::FromJson(config, renderer.features(), eng.resources);
  // A config that yields no feature stops here, instead of showing up later as a puzzling picture
  // mismatch.
  ASSERT_EQ(cam->pipeline->features().size(), 1u);
  Draw();
  EXPECT_EQ(renderer.stats().blits, 2);  // into the temporary, and back
  EXPECT_TRUE(test::MatchesReference("inverted_pipeline"));
}

// A box turned inside a non-uniformly scaled parent: its faces' normals must go through the
// inverse transpose of the model matrix, or the lit and the shaded faces swap their light.
TEST_F(RenderPictures, LitBoxUnderNonUniformScaleIsLitByItsTrueNormals) {
  MakeCamera({0, 3, -4}, {35, 0, 0}, Color(0.1f, 0.1f, 0.15f));
  GameObject* stretched = eng.scene.CreateObject("stretched");
  stretched->transform()->localScale = {3, 1, 0.6f};
  MeshRenderer* box =
      AddRenderer("box", Primitives::Cube(), Colored("Lit", Color(0.9f, 0.9f, 0.9f)), {0, 0.5f, 0});
  // Passing false keeps the box's local values, so the parent's stretch applies to it instead of
  // being compensated away.
  box->gameObject()->SetParent(stretched, false);
  // At 45 degrees a side normal is about (0.71, 0, 0.71). Scaled like a position by (3, 1, 0.6) it
  // would point 11 degrees off the x axis; the inverse transpose puts it at 79 degrees, which the
  // picture can tell apart.
  box->transform()->setLocalEulerAngles({0, 45, 0});
  GameObject* sun = eng.scene.CreateObject("sun");
  sun->transform()->setLocalEulerAngles({30, -60, 0});
  sun->AddComponent<Light>();
  Draw();
  EXPECT_TRUE(test::MatchesReference("lit_box_nonuniform_scale"));
}

}  // namespace
}  // namespace engine
