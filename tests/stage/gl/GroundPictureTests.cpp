// The stage ground drawn headless on llvmpipe, compared with references.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "stage/map.h"
#include "stage/meshmodel.h"
#include "tests/support/ScreenCheck.h"

namespace {

using namespace engine;

GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = 256, .height = 256, .title = "ground pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

// The first shipped piece: column 0 only (left and right limits), copies along z, its rocks
// and gate stretched unevenly, lit by its own light block with soft shadows. The decoration
// templates carry no meshes, so the test gives every one the barricade model to see them.
TEST(GroundPictures, ShippedPieceWithDecorationsLightAndShadow) {
  Engine eng({.resourcesRoot = "resources"});
  Renderer renderer(Device().backend());
  eng.services.set(&renderer);
  GameObject* cam = eng.scene.CreateObject("Main Camera");
  cam->transform()->localPosition = {0, 16, -16};
  cam->transform()->setLocalEulerAngles({45, 0, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 50;
  camera->backgroundColor = Color(0.1f, 0.1f, 0.15f);
  GameObject* sun = eng.scene.CreateObject("Main Light");
  sun->AddComponent<Light>()->shadowDistance = 40;

  meshmodel models(eng.resources);
  models.LoadAndCache("meshes/barricade", 2.0f);
  const MeshData* post = models.GetMesh("barricade");
  ASSERT_TRUE(post);

  CameraLimits limits;
  map ground(eng, "map_01", &limits);
  ASSERT_TRUE(ground.loaded());
  ASSERT_TRUE(ground.baseObject.get());
  for (const auto& child : ground.baseObject->children()) {
    auto* r = child->AddComponent<MeshRenderer>();
    r->mesh = post->mesh;
    r->materials = *post->materials;
  }
  EXPECT_EQ(sun->GetComponent<Light>()->shadows, LightShadows::Soft);

  ground.ProcessScroll({{{-30, 0, 40}, {30, 0, 40}, {30, 0, -10}, {-30, 0, -10}}});
  EXPECT_EQ(ground.count, 2);
  ground.Render();
  renderer.renderFrame(eng.scene.roots());
  EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/stage/gl/references", "ground_map_01"));
  eng.services.set<Renderer>(nullptr);
}

}  // namespace
