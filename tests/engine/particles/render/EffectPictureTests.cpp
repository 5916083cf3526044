// A particle burst and a trail behind a moving object, drawn headless.

#include <gtest/gtest.h>

#include "PictureCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Draws a particle burst and a trail through the picture device's backend and compares the screen
// with stored reference pictures. Each test builds its effect, advances the engine by fixed steps
// so that the hook queues the draws, then renders once and compares. The steps, the seed and the
// camera all shape the picture, so changing one of them calls for new references.
constexpr const char* kReferences = "tests/engine/particles/render/references";

class EffectPictures : public ::testing::Test {
 protected:
  EffectPictures()
      : eng({.resourcesRoot = "resources"}),
        renderer(test::PictureDevice().backend()),
        hook(renderer, eng.scene) {
    GameObject* c = eng.scene.CreateObject("Main Camera");
    c->transform()->localPosition = {0, 0, -10};
    auto* cam = c->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 2.5f;
    cam->backgroundColor = Color(0.05f, 0.05f, 0.1f, 1);
  }

  // Blended, both faces, with a texture (a soft dot, or plain white).
  std::shared_ptr<Material> Effect(std::shared_ptr<Texture2D> texture, BlendMode blend) {
    auto m = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
    m->blend = blend;
    m->setRenderQueue(RenderQueue::Transparent);
    m->SetColor("_Color", Color::white());
    // Without a texture the white one stands in, so the strip or quad shows its own colours
    // unaltered.
    m->SetTexture("_BaseMap", texture ? texture : renderer.whiteTexture());
    return m;
  }

  static std::shared_ptr<Texture2D> SoftDot() {
    auto t = std::make_shared<Texture2D>(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Pixel indices run from 0 to 31, so 15.5 is the centre and d reaches about 1 at the
        // middle of a side. Squaring softens the edge: at d = 0.5 alpha is 0.25, and the corners,
        // where d is about 1.41, are clamped to 0.
        float d = Vector2(x - 15.5f, y - 15.5f).magnitude() / 15.5f;
        float a = Mathf::Clamp01(1.0f - d);
        t->SetPixel(x, y, Color(1, 1, 1, a * a));
      }
    t->Apply();
    return t;
  }

  void Draw() { renderer.renderFrame(eng.scene.roots()); }

  // The order of these members matters: the hook is built from the renderer and the scene, so it
  // comes last and is destroyed first.
  Engine eng;
  Renderer renderer;
  ParticleRenderHook hook;
};

TEST_F(EffectPictures, BurstOfSparksFadingFromYellowToRed) {
  GameObject* go = eng.scene.CreateObject("Hit");
  auto* ps = go->AddComponent<ParticleSystem>();
  // Stopped while its fields are set, so that Play starts the cycle with the burst and seed given
  // here.
  ps->Stop();
  ps->looping = false;
  ps->duration = 1;
  ps->rateOverTime = 0;
  ps->bursts = {{.time = 0, .count = 40}};
  ps->shape = EmitShape::Sphere;
  ps->startSpeed = 3;
  ps->startLifetime = 1;
  ps->startSize = 0.8f;
  ps->randomSeed = 11;
  ps->useColorOverLifetime = true;
  ps->colorOverLifetime =
      ColorGradient({{0, Color(1, 1, 0.4f, 1)}, {0.6f, Color(1, 0.3f, 0.1f, 0.8f)}, {1, Color(1, 0, 0, 0)}});
  ps->useSizeOverLifetime = true;
  ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.3f);
  ps->Play();
  go->AddComponent<ParticleSystemRenderer>()->sharedMaterial = Effect(SoftDot(), BlendMode::Additive);
  // At 0.375 of its life a spark has flown 3 x 0.375 = 1.125 units and its size is 0.8 x (1 - 0.7
  // x 0.375) = 0.59.
  eng.runFrames(3, 0.125f);  // 0.375 s into their life
  ASSERT_EQ(ps->particleCount(), 40);
  Draw();
  EXPECT_EQ(renderer.stats().instances, 40);
  EXPECT_TRUE(test::ScreenMatches(kReferences, "particle_burst"));
}

TEST_F(EffectPictures, TrailTapersBehindAnObjectOnAWavyPath) {
  GameObject* bullet = eng.scene.CreateObject("Bullet");
  auto* body = bullet->AddComponent<MeshRenderer>();
  body->mesh = Primitives::Quad(0.3f);
  body->setSharedMaterial(Effect(nullptr, BlendMode::Alpha));
  auto* trail = bullet->AddComponent<TrailRenderer>();
  trail->time = 2;
  trail->minVertexDistance = 0.05f;
  trail->startWidth = 0.35f;
  trail->endWidth = 0.0f;
  trail->colorGradient = ColorGradient::TwoColors(Color(0.3f, 1, 1, 1), Color(0.2f, 0.2f, 1, 0));
  trail->material = Effect(nullptr, BlendMode::Alpha);
  // 33 frames carry x from -2 to 2. Each step of 0.125 exceeds the minimum distance, so every
  // frame lays a point; by the end the first is 2 s old and has expired, which leaves 32.
  for (int i = 0; i <= 32; ++i) {
    float x = -2.0f + i * 0.125f;
    bullet->transform()->localPosition = {x, Mathf::Sin(x * 2.0f) * 1.2f, 0};
    eng.runFrame(1.0f / 16);
  }
  Draw();
  EXPECT_GT(trail->positionCount(), 20);
  EXPECT_TRUE(test::ScreenMatches(kReferences, "trail_wave"));
}

}  // namespace
}  // namespace engine
