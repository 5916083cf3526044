// Effect helpers drawn headless on llvmpipe: particles drawn as camera-facing quads of their
// own, a trail per particle, and the fog texture cleared round two animated objects, one of
// which walked and left a fading track.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "render/TrailGenerator.h"
#include "render/TrailMaker.h"
#include "render/TrailsRenderer.h"
#include "render/effects/CustomParticle.h"
#include "render/effects/ParticleTrail.h"
#include "render/effects/fog.h"
#include "tests/render/gl/BatchPictureFixture.h"

namespace {

using namespace engine;
using namespace batch_pictures;

// Adds particle support to the picture fixture. The base's engine and renderer are built before
// this class's members and outlive them, so the hook can hold on to both.
class EffectPictures : public BatchPictures {
 protected:
  // The hook is built from the renderer and scene first, then the particle components are
  // registered; both are done before a test body creates an object.
  EffectPictures() : hook(renderer, eng.scene) { registerParticleComponents(eng.scene.registry()); }

  // Each call makes a new material, so one caller's tint cannot leak into another's.
  std::shared_ptr<Material> Tinted(Color tint) {
    auto m = std::make_shared<Material>(LoadShader(eng.resources, "TintedParticle"));
    m->blend = BlendMode::Alpha;
    m->SetTexture("_BaseMap", LoadTexture(eng.resources, "materials/fx_dot"));
    m->SetColor("_TintColor", tint);
    m->SetCull(CullMode::Off);  // strips are seen from either side
    return m;
  }

  // With no steady rate and no looping, the one burst at time 0 is the whole emission, so a test
  // can predict the particle count. The fixed seed keeps directions the same from run to run,
  // which a comparison with a stored picture needs. Callers finish the setup, such as shape and
  // size, before the first frame runs.
  ParticleSystem* Burst(const char* name, Vector3 at, int count, float speed, float lifetime) {
    GameObject* go = eng.scene.CreateObject(name);
    go->transform()->localPosition = at;
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->looping = false;
    ps->duration = 5;
    ps->startSpeed = speed;
    ps->startLifetime = lifetime;
    ps->randomSeed = 7;
    ps->bursts = {{.time = 0, .count = count}};
    return ps;
  }

  ParticleRenderHook hook;
};

TEST_F(EffectPictures, ParticleQuadsTrailsAndTheFogTexture) {
  MakeCamera({0, 6, -5.5f}, {50, 0, 0});
  AddGround(10);
  AddSun({50, -30, 0});

  GameObject* fogPlane = eng.scene.CreateObject("fog");
  // Lifted slightly off the ground so that the two flat surfaces do not fight for the same depth.
  fogPlane->transform()->localPosition = {0, 0.02f, 0};
  auto* fogRenderer = fogPlane->AddComponent<MeshRenderer>();
  fogRenderer->mesh = Primitives::Plane(8);
  auto fogMaterial = std::make_shared<Material>(LoadShader(eng.resources, "FogTexture"));
  fogMaterial->blend = BlendMode::Alpha;
  fogMaterial->SetColor("_Color", Color(0.05f, 0.05f, 0.12f, 0.85f));
  fogRenderer->setSharedMaterial(fogMaterial);
  auto* f = fogPlane->AddComponent<fog>();
  // The same material that the plane draws with, so what the component sets on it shows on the
  // plane.
  f->fogmat = fogMaterial;
  f->size = {-4, -4, 8, 8};

  // Neither object has a mesh; they show only through the hole each makes in the fog.
  GameObject* standing = eng.scene.CreateObject("standing");
  standing->transform()->localPosition = {-2, 0, 1.5f};
  standing->AddComponent<Animator>();
  GameObject* walker = eng.scene.CreateObject("walker");
  walker->AddComponent<Animator>();

  ParticleSystem* sparks = Burst("sparks", {-1.2f, 0.8f, -0.5f}, 10, 0.7f, 3);
  sparks->shape = EmitShape::Sphere;
  sparks->startSize = 0.5f;
  sparks->startColor = Color(1, 0.6f, 0.2f, 1);
  sparks->gameObject()->AddComponent<ParticleSystemRenderer>()->sharedMaterial = Tinted(Color(1, 1, 1, 1));
  auto* custom = sparks->gameObject()->AddComponent<CustomParticle>();
  custom->useSizeOverLife = true;
  // Size falls from 1 to 0.4 with flat tangents at both ends; Y copies X, so the quads stay
  // square.
  custom->sizeOverLifeX = AnimationCurve({{0, 1, 0, 0}, {1, 0.4f, 0, 0}});
  custom->sizeOverLifeY = custom->sizeOverLifeX;

  ParticleSystem* comets = Burst("comets", {1.8f, 0.6f, 0.8f}, 5, 1.4f, 4);
  comets->shapeAngle = 35;
  comets->gameObject()->transform()->setLocalEulerAngles({0, -110, 0});
  auto* trails = comets->gameObject()->AddComponent<ParticleTrail>();
  // At speed 1.4 a trail time of 0.6 s leaves about 0.84 units behind each comet, narrowing and
  // fading to nothing.
  trails->trailPrefab = std::make_shared<Template>(
      Json::parse(R"({"name": "DefaultTrail", "components": [{"type": "TrailRenderer", "time": 0.6,
        "startWidth": 0.25, "endWidth": 0, "minVertexDistance": 0.05,
        "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0]}]})"),
      nullptr);
  trails->material = Tinted(Color(0.4f, 0.9f, 1, 1));

  // Forty steps of 1/30 s make about 1.33 s. The walker moves before each step, so that step
  // already sees its new place; it goes from (0.5, -1.5) to (2.45, 0.84) in x and z.
  for (int frame = 0; frame < 40; ++frame) {
    walker->transform()->localPosition = {0.5f + frame * 0.05f, 0, -1.5f + frame * 0.06f};
    eng.runFrame(1.0f / 30);
  }
  renderer.renderFrame(eng.scene.roots());
  // Lifetimes of 3 and 4 s outlast the 1.33 s run, so every particle of both bursts still counts.
  EXPECT_EQ(custom->quadList.size(), 10u);
  EXPECT_EQ(trails->list.size(), 5u);
  EXPECT_TRUE(Matches("effect_particles_trails_fog"));
}

// A standing ribbon from the trail component, tapering to nothing at its old end, and a flat
// ribbon on the ground from the generator, fading from orange to clear, drawn by instancing.
TEST_F(EffectPictures, SmoothedTrailStrips) {
  MakeCamera({0, 5, -5}, {45, 0, 0});
  AddGround(10);
  AddSun({50, -30, 0});

  GameObject* blade = eng.scene.CreateObject("blade");
  GameObject* base = eng.scene.CreateObject("base", blade);
  GameObject* tip = eng.scene.CreateObject("tip", blade);
  tip->transform()->localPosition = {0, 1.2f, 0};
  auto* maker = blade->AddComponent<TrailMaker>();
  maker->_material = Tinted(Color(0.5f, 0.9f, 1, 1));
  maker->_lifeTime = 1;
  maker->_sizes = {1, 0};
  maker->setTransform(base->transform(), tip->transform());
  maker->init();

  TrailGenerator ground;
  ground.material = Tinted(Color(1, 1, 1, 1));
  ground._lifeTime = 1.2f;
  ground._colors = {Color(1, 0.5f, 0.1f, 1), Color(1, 0.9f, 0.3f, 0)};
  ground.init();

  // Both ends are included, giving 31 points with times from 0 to 1. The two ribbons run in
  // opposite directions along x, and the ground one is 0.5 wide along z.
  for (int frame = 0; frame <= 30; ++frame) {
    const float t = frame / 30.0f;
    const Vector3 arc{-2 + 4 * t, 0, 1 + 1.2f * std::sin(t * 3.1f)};
    maker->insertpoint(t, arc);
    ground.insertpoint(t, {2 - 4 * t, 0.02f, -1 + 0.5f * std::cos(t * 6)}, {0, 0, -0.25f}, {0, 0, 0.25f});
  }
  // Built at the time of the newest point, so the oldest is 1 s old: the blade's full lifetime,
  // but short of the ground ribbon's 1.2 s. A failure stops the test here, before the ground mesh
  // data is dereferenced.
  ASSERT_TRUE(maker->createmesh(1.0f));
  ASSERT_TRUE(ground.createmesh(1.0f, ground));
  Frame([&] {
    TrailsRenderer::insertTrail(*ground.md);
    TrailsRenderer::Render();
  });
  // The trail renderer is used through static calls, so it is reset to keep this ribbon out of
  // later tests.
  TrailsRenderer::Reset();
  EXPECT_TRUE(Matches("effect_trail_strips"));
}

}  // namespace
