// The outline mix, outline-mask and depth-normals features: what each camera's frame copies,
// obtains, draws and publishes.

#include <gtest/gtest.h>

#include "PassFixture.h"
#include "engine/render/RenderAssets.h"
#include "render/DepthNormalsFeature.h"
#include "render/OutlineFeature.h"
#include "render/OutlineMixFeature.h"
#include "render/RenderFeatures.h"

using namespace engine;

namespace {

// Renders frames with one feature in the pipeline and checks the blits, the draws and the textures
// published as globals. A feature has to be added before Frame is called, and records are cleared
// wherever a case compares a single frame. Sizes and formats are read either from the published
// texture or from the description stored with the blit. The last case skips the fixture and builds
// a pipeline from JSON, to see that settings reach the passes inside the features.
class Outlines : public PassFixture {
 protected:
  std::shared_ptr<Material> Mix() { return LoadMaterial(eng.resources, "materials/OutlineMix"); }
};

TEST_F(Outlines, WithoutAMaterialNoPassRunsAndEveryCameraWarnsEveryFrame) {
  AddQuad("quad", Tagged("O", {"Forward"}));
  Add(std::make_unique<OutlineMixFeature>());
  GameObject* second = eng.scene.CreateObject("UI Camera");
  // Placed at the main camera's position so that it sees the quad as well, which is what makes the
  // draw count 2 cameras * 2 frames = 4.
  second->transform()->localPosition = {0, 0, -10};
  second->AddComponent<Camera>()->depth = 1;
  LogCapture log;
  Frame();
  Frame();
  EXPECT_TRUE(backend.blits().empty());
  EXPECT_EQ(backend.draws().size(), 4u);  // the quad, in both cameras, both frames
  int warnings = 0;
  // Adds 1 for each line with exactly this text and level. Two cameras over two frames give 4, so
  // the warning is repeated and not limited to the first time.
  for (const auto& line : log.lines())
    warnings += line.text == "Missing Outline Material" && line.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 4);
}

TEST_F(Outlines, AMaterialWithoutAPassZeroIsLeftOutRatherThanBlackeningThePicture) {
  auto broken = std::make_shared<Material>();
  broken->name = "no shader";
  LogCapture log;
  auto* mix = Add(std::make_unique<OutlineMixFeature>(OutlineMixFeature::OutlineMixSettings{.outlineMaterial = broken}));
  // The material is already dropped when the feature is constructed, with its name in the log.
  // From then on the feature behaves as if none had been given, down to the warning in the frame.
  EXPECT_FALSE(mix->settings.outlineMaterial);
  EXPECT_TRUE(log.contains("no shader"));
  Frame();
  EXPECT_TRUE(backend.blits().empty());
  EXPECT_TRUE(log.contains("Missing Outline Material"));
}

TEST_F(Outlines, TheMixRunsThePictureThroughPassZeroAndBackIntoTheCameraTarget) {
  auto material = Mix();
  ASSERT_TRUE(material && material->shader);
  Add(std::make_unique<OutlineMixFeature>(OutlineMixFeature::OutlineMixSettings{.outlineMaterial = material}));
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    backend.ClearRecords();
    Frame();
    // The picture goes out to a temporary and back because a shader cannot safely sample the
    // target it is writing to.
    ASSERT_EQ(Blits(), (std::vector<std::string>{"screen>_OutlineTexture", "_OutlineTexture>screen"}));
    EXPECT_EQ(backend.blits()[0].material, material.get());
    // A null material means a plain copy: the effect is applied on the way out only.
    EXPECT_EQ(backend.blits()[1].material, nullptr);
    const RenderTextureDesc& temporary = backend.blits()[0].destinationDesc;
    EXPECT_EQ(temporary.width, 1080);
    EXPECT_EQ(temporary.height, 1920);
    // Only colour is carried through the temporary, so it needs no depth buffer.
    EXPECT_EQ(temporary.depthBits, 0);
    EXPECT_EQ(temporary.filter, FilterMode::Bilinear);
  }
}

TEST_F(Outlines, TheMaskIsTheCameraSizeOverDownsampleAndItsHalf) {
  struct Case {
    int width, height, downsample;
    int w1, h1, w2, h2;
  };
  // Both steps are integer divisions, the second made from the result of the first. 1081x1921 over
  // 2 gives 540x960, then 270x480. For 3x1 over 2 the height would be 0 and is raised to 1, and
  // the same limit holds for the half-size texture.
  for (Case c : {Case{1080, 1920, 1, 1080, 1920, 540, 960}, Case{1081, 1921, 1, 1081, 1921, 540, 960},
                 Case{1080, 1920, 2, 540, 960, 270, 480}, Case{1081, 1921, 2, 540, 960, 270, 480},
                 // Never below one pixel.
                 Case{3, 1, 2, 1, 1, 1, 1}, Case{1, 1, 1, 1, 1, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " / " + std::to_string(c.downsample));
    backend.ResizeScreen(c.width, c.height);
    // Starts each case with an empty pipeline. Otherwise the features of earlier cases would run
    // too and add their blits to the list.
    pipeline = std::make_shared<RenderPipeline>();
    renderer.defaultPipeline = pipeline;
    auto mask = LoadMaterial(eng.resources, "materials/OutlineMask");
    Add(std::make_unique<OutlineFeature>(
        OutlineFeature::OutlinePassSettings{.downsample = c.downsample, .outlineMaterial = mask}));
    backend.ClearRecords();
    Frame();
    auto first = Global("_outlineTexture"), second = Global("_outlineTexture1");
    ASSERT_TRUE(first && second);
    // The textures carry their own names, which differ from the global names the shaders read them
    // by. The blit records below use these.
    EXPECT_EQ(first->name, "tmpRT1");
    EXPECT_EQ(second->name, "tmpRT2");
    EXPECT_EQ(std::pair(first->width(), first->height()), std::pair(c.w1, c.h1));
    EXPECT_EQ(std::pair(second->width(), second->height()), std::pair(c.w2, c.h2));
    for (const auto& t : {first, second}) {
      EXPECT_EQ(t->desc().format, TextureFormat::R8);
      EXPECT_EQ(t->desc().depthBits, 0);
      EXPECT_EQ(t->desc().filter, FilterMode::Bilinear);
    }
    // The second blit reads the first mask and not the screen, so the half-size texture is a
    // shrunken copy of the finished mask, made without the material.
    ASSERT_EQ(Blits(), (std::vector<std::string>{"screen>tmpRT1", "tmpRT1>tmpRT2"}));
    EXPECT_EQ(backend.blits()[0].material, mask.get());
    EXPECT_EQ(backend.blits()[1].material, nullptr);
  }
}

TEST_F(Outlines, DepthNormalsDrawEveryOpaqueLayerThroughTheOverrideBeforeTheOpaques) {
  // Each quad tests one filter. Layer 9 shows that layers do not matter, "no depth pass" lacks the
  // DepthOnly pass and is left out, and "transparent" has that pass but is ruled out by its queue.
  AddQuad("opaque", Tagged("Lit", {"Forward", "DepthOnly"}));
  AddQuad("opaque on layer 9", Tagged("Lit", {"Forward", "DepthOnly"}), 9);
  AddQuad("no depth pass", Tagged("Plain", {"Forward"}));
  AddQuad("transparent", Tagged("Glass", {"Forward", "DepthOnly"}, RenderQueue::Transparent));
  auto* feature = Add(std::make_unique<DepthNormalsFeature>(eng.resources));
  ASSERT_TRUE(feature->depthNormalsMaterial->shader);
  EXPECT_EQ(feature->depthNormalsPass->event, RenderPassEvent::AfterPrePasses);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    backend.ClearRecords();
    Frame();
    std::vector<std::string> order;
    for (const auto& d : backend.draws())
      order.push_back(d.meshName + (d.material == feature->depthNormalsMaterial.get() ? "*" : "") + "@" +
                      d.targetName);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "opaque*@_CameraDepthNormalsTexture", "opaque on layer 9*@_CameraDepthNormalsTexture",
                         "opaque@screen", "opaque on layer 9@screen", "no depth pass@screen", "transparent@screen"}));
    auto published = Global("_CameraDepthNormalsTexture");
    ASSERT_TRUE(published);
    EXPECT_EQ(published->width(), 1080);
    EXPECT_EQ(published->height(), 1920);
    EXPECT_EQ(published->desc().format, TextureFormat::RGBA8);
    EXPECT_EQ(published->desc().depthBits, 32);
    EXPECT_EQ(published->desc().filter, FilterMode::Point);
    EXPECT_EQ(backend.clears(), 2);  // the camera's and the texture's
    // Released at the frame's end: the handle is the camera's target again.
    EXPECT_EQ(feature->depthNormalsPass->depthAttachmentHandle.kind, RenderTargetId::Kind::CameraTarget);
  }
}

TEST(OutlineConfig, SettingsComeFromThePipelineFile) {
  NullBackend backend;
  Renderer renderer(backend);
  Resources resources("resources");
  // Has to come before FromJson, which finds each feature by its "type" among those registered
  // with the renderer.
  RegisterRenderFeatures(renderer);
  LogCapture log;
  auto p = RenderPipeline::FromJson(Json::parse(R"({"features": [
      {"type": "OutlineMixFeature", "outlineMaterial": "materials/OutlineMix", "renderPassEvent": "AfterRendering"},
      {"type": "OutlineFeature", "downsample": 2, "outlineMaterial": "materials/OutlineMask",
       "targetName1": "_maskA", "targetName2": "_maskB"},
      {"type": "DepthNormalsFeature"},
      {"type": "OutlineMixFeature", "outlineMaterial": "materials/NoSuchMaterial"}]})"),
                                    renderer.features(), resources);
  ASSERT_EQ(p->features().size(), 4u);
  // A pointer dynamic_cast gives null for the wrong type, so the assertion below also proves that
  // the features keep the order of the file.
  auto* mix = dynamic_cast<OutlineMixFeature*>(p->features()[0].get());
  auto* mask = dynamic_cast<OutlineFeature*>(p->features()[1].get());
  ASSERT_TRUE(mix && mask && dynamic_cast<DepthNormalsFeature*>(p->features()[2].get()));
  ASSERT_TRUE(mix->outlinePass.outlineMaterial);
  // Read from the pass and not from the settings, which shows that the values were handed on.
  EXPECT_EQ(mix->outlinePass.outlineMaterial->shader->name, "OutlineMix");
  EXPECT_EQ(mix->outlinePass.event, RenderPassEvent::AfterRendering);
  EXPECT_EQ(mask->scriptablePass.downsample, 2);
  EXPECT_EQ(mask->scriptablePass.targetName1, "_maskA");
  EXPECT_EQ(mask->scriptablePass.targetName2, "_maskB");
  ASSERT_TRUE(mask->scriptablePass.outlineMaterial);
  EXPECT_EQ(mask->scriptablePass.outlineMaterial->shader->name, "OutlineMask");
  // A material that cannot be found is a log line and the warning of a missing one later.
  EXPECT_FALSE(dynamic_cast<OutlineMixFeature*>(p->features()[3].get())->settings.outlineMaterial);
  EXPECT_TRUE(log.contains("NoSuchMaterial"));
}

}  // namespace
