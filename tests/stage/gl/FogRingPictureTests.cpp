// The fog ring drawn headless on llvmpipe round a point on a ground plane, under the stage
// camera hanging from its rig, compared with a reference.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "stage/CameraParent.h"
#include "tests/support/ScreenCheck.h"

namespace {

using namespace engine;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = 256, .height = 256, .title = "fog pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

void solid(Engine& eng, GameObject* go, std::shared_ptr<Mesh> mesh, Color color) {
  auto material = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  material->SetColor("_Color", color);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->setSharedMaterial(material);
}

// A ground of coloured posts on a grid, the player's point marked in red: inside the ring's
// inner edge (radius 4) the ground is clear, outside it the fog closes in over a short band.
TEST(FogRingPictures, RingRoundThePlayerUnderTheStageCamera) {
  Engine eng({.resourcesRoot = "resources"});
  Renderer renderer(Device().backend());
  eng.services.set(&renderer);

  const Vector3 player{2, 0, 3};
  GameObject* rigObject = eng.scene.CreateObject("CameraParent");
  GameObject* cam = eng.scene.CreateObject("Main Camera", rigObject);
  cam->transform()->localPosition = {0, 10, -10};
  cam->transform()->localRotation = Quaternion::Euler(45, 0, 0);
  auto* camera = cam->AddComponent<Camera>();
  camera->backgroundColor = Color(0.1f, 0.1f, 0.15f);
  auto* rig = rigObject->AddComponent<CameraParent>();
  rig->mainCamera = camera;

  solid(eng, eng.scene.CreateObject("ground"), Primitives::Plane(80), Color(0.35f, 0.55f, 0.30f));
  for (int x = -12; x <= 12; x += 3) {
    for (int z = -6; z <= 24; z += 3) {
      GameObject* post = eng.scene.CreateObject("post");
      post->transform()->localPosition = {static_cast<float>(x), 0.4f, static_cast<float>(z)};
      solid(eng, post, Primitives::Cube(0.8f), Color(0.9f, 0.8f, 0.3f));
    }
  }
  GameObject* marker = eng.scene.CreateObject("player");
  marker->transform()->localPosition = player + Vector3(0, 0.5f, 0);
  solid(eng, marker, Primitives::Cube(1.0f), Color(0.9f, 0.15f, 0.1f));

  // The stage mode's frame: the rig at the target, then the corners; the player's set-up
  // builds the ring and keeps it on itself.
  rigObject->transform()->setPosition(player);
  rig->RefreshWorldCorners();
  GameObject* fog = rig->GenerateCircle(4.0f);
  fog->transform()->setPosition(player);

  renderer.renderFrame(eng.scene.roots());
  EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/stage/gl/references", "fog_ring"));
  eng.services.set<Renderer>(nullptr);
}

}  // namespace
