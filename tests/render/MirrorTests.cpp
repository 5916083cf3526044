// The planar mirror: when it renders, the textures it makes, the plane and matrices, what each
// scope gives the shaders, and its listener's life.

#include <gtest/gtest.h>

#include "PassFixture.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "render/Mirror.h"

using namespace engine;
using pLumix::Mirrors::Mirror;

namespace {

// Drives whole frames through the renderer on the null back end, then reads what the mirror left
// behind: its two textures, the recorded draws and blits, the global shader values and the
// property blocks of its renderers. Most cases make a camera and a mirror on one object, set the
// mirror's fields, call Frame and compare. Back-end records add up over frames, so a case that
// counts per frame clears them first. Where an object is destroyed, the scene's own frame() runs
// before the next rendered frame. The cases about lifetime and scene-file fields build their own
// engine instead of using the fixture.
class Mirrors : public PassFixture {
 protected:
  Mirrors() : PassFixture(1080, 1920) {}

  // Returns the mirror and leaves its camera in reflectionCamera. A second call overwrites that
  // pointer, so with two mirrors it refers to the later one. The object's name is also the camera
  // name in the draw records, which is what ReflectionDraws matches on.
  Mirror* MakeMirror(const char* name = "mirror") {
    GameObject* go = eng.scene.CreateObject(name);
    reflectionCamera = go->AddComponent<Camera>();
    return go->AddComponent<Mirror>();
  }

  // Draws of the reflection camera in the last frame.
  int ReflectionDraws(const std::string& cameraName = "mirror") const {
    // Adds a bool per draw. The result counts draws and not renders, so one visible quad gives 1
    // for each time the reflection camera runs.
    int n = 0;
    for (const auto& d : backend.draws()) n += d.cameraName == cameraName;
    return n;
  }

  // Not owned: the camera belongs to the scene and the pointer is stale once that object is
  // destroyed.
  Camera* reflectionCamera = nullptr;
};

TEST_F(Mirrors, TexturesAreTheMainCameraSizeAndTheScaledCopyAtLeastFourPixels) {
  struct Case {
    int width, height;
    float scale;
    int renderW, renderH, reflectW, reflectH;
  };
  // Each side is scaled and limited on its own. 1080x1920 at 0.5 gives 540x960, while 100 * 0.01 =
  // 1 is raised to 4. A negative or NaN scale also ends at 4. In the last case 1000 * 100 is cut
  // to 4096 but 10 * 100 = 1000 stays, so the proportions are not kept. The 2x3 screen shows that
  // the full-size picture has the same lower limit of 4.
  for (Case c : {Case{1080, 1920, 0.5f, 1080, 1920, 540, 960}, Case{2, 3, 1.0f, 4, 4, 4, 4},
                 Case{1080, 1920, 1.0f, 1080, 1920, 1080, 1920}, Case{100, 100, 0.01f, 100, 100, 4, 4},
                 Case{100, 100, -1.0f, 100, 100, 4, 4}, Case{100, 100, std::nanf(""), 100, 100, 4, 4},
                 // Never beyond what the card takes.
                 Case{1000, 10, 100.0f, 1000, 10, 4096, 1000}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.scale));
    backend.ResizeScreen(c.width, c.height);
    // Each case needs a new mirror, because a scaled copy keeps the size it was first made with
    // and would carry one case's numbers into the next.
    Mirror* mirror = MakeMirror();
    mirror->setTextureScale(c.scale);
    Frame();
    ASSERT_TRUE(mirror->renderTexture() && mirror->reflectTexture());
    EXPECT_EQ(std::pair(mirror->renderTexture()->width(), mirror->renderTexture()->height()),
              std::pair(c.renderW, c.renderH));
    EXPECT_EQ(std::pair(mirror->reflectTexture()->width(), mirror->reflectTexture()->height()),
              std::pair(c.reflectW, c.reflectH));
    EXPECT_EQ(mirror->renderTexture()->desc().depthBits, 16);
    EXPECT_TRUE(mirror->renderTexture()->desc().mipmaps);
    // Removes this case's mirror before the next one is made, so a single mirror takes part in
    // each frame.
    eng.scene.Destroy(mirror->gameObject());
    eng.scene.frame();
  }
}

TEST_F(Mirrors, OnlyTheMainCameraIsReflectedOnceAFrameWithInvertedCulling) {
  // The only quad in the scene. It gives the reflection camera exactly one thing to draw, so a
  // draw count of 1 means one reflection render.
  AddQuad("above the floor", Tagged("Lit", {"Forward"}))->transform()->localPosition = {0, 1, 0};
  GameObject* other = eng.scene.CreateObject("UI Camera");
  other->AddComponent<Camera>()->depth = 1;
  GameObject* preview = eng.scene.CreateObject("Main Camera");  // named so, but a preview
  auto* previewCam = preview->AddComponent<Camera>();
  previewCam->cameraType = CameraType::Preview;
  previewCam->depth = 2;
  MakeMirror()->transform()->setLocalEulerAngles({-90, 0, 0});  // a floor
  // The second frame shows that the state left by the first neither adds a reflection nor switches
  // the reflection camera back on.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    backend.ClearRecords();
    Frame();
    ASSERT_EQ(ReflectionDraws(), 1);
    for (const auto& d : backend.draws()) {
      // Checks both directions: culling is inverted for the reflection, where mirroring flips the
      // triangle winding, and is back to normal for every other camera's draws.
      EXPECT_EQ(d.invertCulling, d.cameraName == "mirror");
      if (d.cameraName == "mirror") {
        EXPECT_EQ(d.targetName, "Mirror mirror");
      }
    }
    // Main, UI, preview and the reflection: the frame never draws the reflection camera itself.
    EXPECT_EQ(renderer.stats().cameras, 4);
    EXPECT_FALSE(reflectionCamera->enabled());
    EXPECT_EQ(reflectionCamera->cameraType, CameraType::Reflection);
    EXPECT_FALSE(reflectionCamera->renderShadows);
  }
}

TEST_F(Mirrors, WithTheDefaultsThePlaneIsAHundredthInFrontAndTheClipPlaneStepsBackAlongWorldZ) {
  Mirror* mirror = MakeMirror();
  Matrix4x4 m = mirror->GetMirrorMatrix();
  // Reflection about z = 0.01: the origin lands at z = 0.02, a point on the plane stays.
  Vector3 origin = m.MultiplyPoint3x4({0, 0, 0});
  EXPECT_NEAR(origin.z, 0.02f, 1e-6f);
  Vector3 onPlane = m.MultiplyPoint3x4({3, -2, 0.01f});
  EXPECT_NEAR((onPlane - Vector3(3, -2, 0.01f)).magnitude(), 0.0f, 1e-5f);
  // The reflection is z' = 2 * 0.01 - z, so 5 lands at -4.98.
  EXPECT_NEAR(m.MultiplyPoint3x4({1, 2, 5}).z, 0.02f - 5.0f, 1e-5f);

  // In any camera's space the clip plane passes through (0, 0, -0.09) and faces the mirror's way.
  camera->transform()->localPosition = {1, 2, -5};
  camera->transform()->setLocalEulerAngles({20, 30, 0});
  // The plane comes back in the camera's space. The test therefore carries world points through
  // the view matrix before putting them into the plane equation. The moved and turned camera makes
  // sure the result does not hold merely for an identity view.
  Vector4 plane = mirror->GetMirrorPlane(*camera);
  Matrix4x4 view = camera->worldToCameraMatrix();
  // -0.09 is the 0.01 offset less the 0.1 step back.
  Vector3 through = view.MultiplyPoint3x4({0, 0, -0.09f});
  // A point lies on the plane when x*px + y*py + z*pz + w is 0.
  EXPECT_NEAR(plane.x * through.x + plane.y * through.y + plane.z * through.z + plane.w, 0.0f, 1e-4f);
  Vector3 normal = view.MultiplyVector({0, 0, 1});
  // The dot product of two unit vectors is 1 only when they point the same way, so a flipped plane
  // would give -1 and fail.
  EXPECT_NEAR(plane.x * normal.x + plane.y * normal.y + plane.z * normal.z, 1.0f, 1e-4f);

  // A floor mirror: reflection about y = 0.01 (the 0.1 step back lies in the plane).
  mirror->transform()->setLocalEulerAngles({-90, 0, 0});
  Vector3 up = mirror->GetMirrorMatrix().MultiplyPoint3x4({0, 1, 0});
  // Here y' = 0.02 - y, so 1 becomes -0.98.
  EXPECT_NEAR(up.y, -0.98f, 1e-4f);
}

TEST_F(Mirrors, GlobalScopePublishesTheScaledCopyAndMarksItsRenderersAsNotLocal) {
  MeshRenderer* floor = AddQuad("floor", Tagged("Floor", {"Forward"}));
  Mirror* mirror = MakeMirror();
  mirror->renderers().push_back(floor);
  mirror->setTextureScale(0.5f);
  Frame();
  EXPECT_EQ(renderer.globals().GetTexture("_ReflectionMap"), mirror->reflectTexture());
  ASSERT_EQ(Blits(), (std::vector<std::string>{"Mirror mirror>_ReflectionMap"}));
  // The -1 is the value returned when the property is absent, so a 0 here proves that the mirror
  // wrote it.
  EXPECT_EQ(floor->propertyBlock().properties.GetFloat("_LocalMirror", -1), 0.0f);
  EXPECT_FALSE(floor->propertyBlock().properties.Has("_LocalReflectionMap"));
  EXPECT_FALSE(renderer.globalKeywords().count("_BLEND_MIRRORS"));
}

TEST_F(Mirrors, LocalScopeGivesItsRenderersThePictureAndSwitchesBlendingOnForEveryShader) {
  MeshRenderer* pool = AddQuad("pool", Tagged("Water", {"Forward"}));
  MeshRenderer* floor = AddQuad("floor", Tagged("Floor", {"Forward"}));
  Mirror* local = MakeMirror("local mirror");
  local->setScope(Mirror::OutputScope::Local);
  local->renderers().push_back(pool);
  // Both mirrors reflect in the same frame, so this also shows that the global one still marks its
  // own renderer 0 while the local one is present.
  Mirror* global = MakeMirror("global mirror");
  global->renderers().push_back(floor);
  Frame();
  EXPECT_TRUE(renderer.globalKeywords().count("_BLEND_MIRRORS"));
  // A local mirror hands over the full-size picture, whereas the global scope publishes the scaled
  // copy.
  EXPECT_EQ(pool->propertyBlock().properties.GetTexture("_LocalReflectionMap"), local->renderTexture());
  EXPECT_EQ(pool->propertyBlock().properties.GetFloat("_LocalMirror"), 1.0f);
  EXPECT_EQ(floor->propertyBlock().properties.GetFloat("_LocalMirror", -1), 0.0f);
  // Never switched off again, even with the local mirror gone.
  eng.scene.Destroy(local->gameObject());
  eng.scene.frame();
  Frame();
  EXPECT_TRUE(renderer.globalKeywords().count("_BLEND_MIRRORS"));
}

TEST_F(Mirrors, ANewSizeMakesANewPictureButTheScaledCopyKeepsItsFirstSize) {
  Mirror* mirror = MakeMirror();
  mirror->setTextureScale(0.5f);
  Frame();
  // Holding these references keeps the old textures alive, so a new texture cannot reuse the
  // address and pass for the old one in the comparisons below.
  auto first = mirror->renderTexture();
  auto copy = mirror->reflectTexture();
  Frame();
  EXPECT_EQ(mirror->renderTexture(), first);  // steady frames make nothing
  backend.ResizeScreen(720, 1280);
  Frame();
  EXPECT_NE(mirror->renderTexture(), first);
  EXPECT_EQ(mirror->renderTexture()->width(), 720);
  EXPECT_EQ(mirror->reflectTexture(), copy);
  // 540 is half of the first width, 1080. Following the new screen would have given 360.
  EXPECT_EQ(copy->width(), 540);
  // A high-range main camera changes the format, so the picture is made again.
  auto second = mirror->renderTexture();
  // The screen size stays as it was, so the format alone causes the new picture.
  camera->allowHDR = true;
  Frame();
  EXPECT_NE(mirror->renderTexture(), second);
  EXPECT_EQ(mirror->renderTexture()->desc().format, TextureFormat::RGBA16F);
  // The mirror's own override wins over the main camera, which still has high range on.
  mirror->setAllowHDR(Mirror::MirrorCameraOverride::Off);
  Frame();
  EXPECT_EQ(mirror->renderTexture()->desc().format, TextureFormat::RGBA8);
  EXPECT_FALSE(reflectionCamera->allowHDR);
}

TEST_F(Mirrors, DisablingStopsTheReflectionAndEnablingMakesNewTextures) {
  Mirror* mirror = MakeMirror();
  Frame();
  auto first = mirror->renderTexture();
  auto firstCopy = mirror->reflectTexture();
  mirror->setEnabled(false);
  backend.ClearRecords();
  Frame();
  EXPECT_EQ(ReflectionDraws(), 0);
  // Only the main camera is left. With the mirror enabled the count is 2, even though this scene
  // has no quad to draw.
  EXPECT_EQ(renderer.stats().cameras, 1);
  EXPECT_EQ(mirror->renderTexture(), first);  // kept until the next enable
  mirror->setEnabled(true);
  Frame();
  EXPECT_EQ(renderer.stats().cameras, 2);
  EXPECT_NE(mirror->renderTexture(), first);
  EXPECT_NE(mirror->reflectTexture(), firstCopy);
}

TEST_F(Mirrors, OddScenesAreLoggedOnceAndTheFrameGoesOn) {
  {
    SCOPED_TRACE("a mirror without a camera");
    GameObject* go = eng.scene.CreateObject("bare mirror");
    go->AddComponent<Mirror>();
    // Capturing starts once the mirror exists, so the single line expected comes from the two
    // frames.
    LogCapture log;
    Frame();
    Frame();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no camera"));
    eng.scene.Destroy(go);
    eng.scene.frame();
  }
  {
    SCOPED_TRACE("a destroyed renderer in the list");
    MeshRenderer* gone = AddQuad("gone", Tagged("Floor", {"Forward"}));
    MeshRenderer* kept = AddQuad("kept", Tagged("Floor", {"Forward"}));
    Mirror* mirror = MakeMirror();
    // The two dead entries stand before the live one, so reaching "kept" shows that they are
    // skipped and do not end the loop. Together they give one log line over two frames.
    mirror->renderers().push_back(gone);
    mirror->renderers().push_back(nullptr);
    mirror->renderers().push_back(kept);
    eng.scene.Destroy(gone->gameObject());
    eng.scene.frame();
    LogCapture log;
    Frame();
    Frame();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(kept->propertyBlock().properties.GetFloat("_LocalMirror", -1), 0.0f);
  }
}

TEST_F(Mirrors, ACameraAddedAfterTheMirrorIsFoundAndACopyDrivesItsOwnRenderers) {
  GameObject* go = eng.scene.CreateObject("late mirror");
  auto* mirror = go->AddComponent<Mirror>();
  {
    LogCapture log;
    Frame();  // no camera yet: logged, nothing reflected
    EXPECT_FALSE(mirror->renderTexture());
  }
  go->AddComponent<Camera>();
  // The camera is picked up by the next frame, with no need to disable and enable the mirror.
  Frame();
  EXPECT_TRUE(mirror->renderTexture());
  EXPECT_EQ(mirror->reflectionCamera(), go->GetComponent<Camera>());

  // The floor is a child of the mirror's object, so Instantiate copies it too and the list in the
  // copy can point at the copied floor.
  GameObject* floor = eng.scene.CreateObject("floor", go);
  auto* floorRenderer = floor->AddComponent<MeshRenderer>();
  mirror->renderers().push_back(floorRenderer);
  GameObject* copy = Instantiate(*go);
  auto* copied = copy->GetComponent<Mirror>();
  ASSERT_TRUE(copied);
  ASSERT_EQ(copied->renderers().size(), 1u);
  EXPECT_EQ(copied->renderers()[0].get(), copy->Find("floor")->GetComponent<MeshRenderer>());
  EXPECT_NE(copied->renderers()[0].get(), floorRenderer);
  EXPECT_EQ(copied->reflectionCamera(), copy->GetComponent<Camera>());
}

// The counterpart of the preview camera case: there the name fits and the type does not, here the
// type is right and the name is not. The reflection needs both.
TEST_F(Mirrors, TheMainCameraUnderAnotherNameGetsNoReflection) {
  camera->gameObject()->setName("Camera");
  Mirror* mirror = MakeMirror();
  Frame();
  EXPECT_FALSE(mirror->renderTexture());
  EXPECT_EQ(ReflectionDraws(), 0);
}

TEST(MirrorLife, AMirrorOutlivingItsRendererOrDestroyedMidFrameIsSafe) {
  Engine eng({.resourcesRoot = "resources"});
  GameObject* cam = eng.scene.CreateObject("Main Camera");
  cam->AddComponent<Camera>();
  GameObject* go = eng.scene.CreateObject("mirror");
  go->AddComponent<Camera>();
  {
    NullBackend backend;
    Renderer renderer(backend);
    // Set before the mirror is added, so that it can find the renderer, and cleared before the
    // renderer's scope ends, since the service holds a plain pointer that would otherwise dangle.
    eng.services.set(&renderer);
    go->AddComponent<Mirror>();
    renderer.renderFrame(eng.scene.roots());
    eng.services.set<Renderer>(nullptr);
  }
  eng.scene.Destroy(go);  // the renderer has gone: the listener is not touched
  eng.scene.frame();
  // Reaching this line without a crash is the result being tested.
  SUCCEED();
}

TEST(MirrorConfig, FieldsComeFromTheSceneFile) {
  Engine eng({.resourcesRoot = "resources"});
  GameObject* root = eng.scene.CreateObject("room");
  GameObject* floor = eng.scene.CreateObject("floor", root);
  floor->AddComponent<MeshRenderer>();
  auto* mirror = root->AddComponent<Mirror>();
  LogCapture log;
  // The key "offest" has the same spelling as the accessor; changing it on one side alone would
  // leave the field unread. Enum values are given by name, and renderers by the names of objects
  // under the root.
  Json fields = Json::parse(R"({"offest": 0.5, "layerMask": 6, "scope": "Local", "textureScale": 0.25,
      "allowHDR": "Off", "allowMSAA": "Off", "renderers": ["floor", "nowhere"]})");
  mirror->readFields(FieldReader(fields, root, &eng.resources, "room"));
  EXPECT_EQ(mirror->offest(), 0.5f);
  EXPECT_EQ(mirror->layerMask(), 6u);
  EXPECT_EQ(mirror->scope(), Mirror::OutputScope::Local);
  EXPECT_EQ(mirror->textureScale(), 0.25f);
  EXPECT_EQ(mirror->allowHDR(), Mirror::MirrorCameraOverride::Off);
  EXPECT_EQ(mirror->allowMSAA(), Mirror::MirrorCameraOverride::Off);
  // The name that matches nothing is dropped from the list and logged, so it leaves no null entry.
  ASSERT_EQ(mirror->renderers().size(), 1u);
  EXPECT_EQ(mirror->renderers()[0].get(), floor->GetComponent<MeshRenderer>());
  EXPECT_TRUE(log.contains("nowhere"));
}

}  // namespace
