// The fog and grab features: the camera's picture copied into a downsampled temporary and
// published, the fog renderers drawn into it, settings read from a pipeline file.

#include <gtest/gtest.h>

#include <set>

#include "PassFixture.h"
#include "render/FogPassFeature.h"
#include "render/GrabPassFeature.h"
#include "render/RenderFeatures.h"

using namespace engine;

namespace {

// Runs frames through a pipeline holding the fog or grab feature and checks what the backend
// recorded and which textures were published under global names. A test adds features to the
// current pipeline, renders with Frame, then reads the blits, draws and globals. Records build up
// until ClearRecords, so tests that count them over several frames clear them first. The last test
// uses no fixture: it builds pipelines from JSON and inspects the passes without rendering.
class ScreenCopy : public PassFixture {};

TEST_F(ScreenCopy, TheCopyIsTheCameraSizeDividedByDownsample) {
  struct Case {
    // The division drops the remainder: 1081 / 2 gives 540, and 1081x1921 over 3 gives 360x640.
    // For 3x1 over 4 both quotients are 0 and are raised to 1.
    int width, height, downsample, expectW, expectH;
  };
  for (bool fog : {false, true}) {
    for (Case c : {Case{1080, 1920, 2, 540, 960}, Case{1081, 1921, 2, 540, 960}, Case{1080, 1920, 1, 1080, 1920},
                   Case{1081, 1921, 3, 360, 640},
                   // A size below one pixel is one pixel: a target of none cannot be made.
                   Case{3, 1, 4, 1, 1}}) {
      SCOPED_TRACE(std::string(fog ? "fog " : "grab ") + std::to_string(c.width) + "x" +
                   std::to_string(c.height) + " / " + std::to_string(c.downsample));
      backend.ResizeScreen(c.width, c.height);
      // A fresh pipeline for each case, since a feature left from the case before would add its
      // own blit and break the single-blit check below.
      pipeline = std::make_shared<RenderPipeline>();
      renderer.defaultPipeline = pipeline;
      if (fog)
        Add(std::make_unique<FogPassFeature>(FogPassFeature::FogPassSettings{.downsample = c.downsample}));
      else
        Add(std::make_unique<GrabPassFeature>(GrabPassFeature::GrabPassSettings{.downsample = c.downsample}));
      backend.ClearRecords();
      Frame();
      auto copy = Global(fog ? "_fogTexture" : "_grabTexture");
      ASSERT_TRUE(copy);
      EXPECT_EQ(copy->width(), c.expectW);
      EXPECT_EQ(copy->height(), c.expectH);
      EXPECT_EQ(copy->name, "tmpBlurRT1");
      EXPECT_EQ(copy->desc().depthBits, 0);
      EXPECT_EQ(copy->desc().filter, FilterMode::Point);
      EXPECT_EQ(copy->desc().format, TextureFormat::RGBA16F);
      EXPECT_EQ(Blits(), (std::vector<std::string>{"screen>tmpBlurRT1"}));
    }
  }
}

// The value is corrected and logged before any frame runs, as both checks precede Frame. Both
// features stay in the one pipeline, so the final frame renders with the two corrected passes
// together and still publishes a full-width copy.
TEST_F(ScreenCopy, ADownsampleBelowOneIsLoggedAndMadeOne) {
  for (int downsample : {0, -3}) {
    SCOPED_TRACE(downsample);
    // A new capture for each value, so the message for 0 cannot satisfy the check for -3.
    LogCapture log;
    auto* grab = Add(std::make_unique<GrabPassFeature>(GrabPassFeature::GrabPassSettings{.downsample = downsample}));
    EXPECT_EQ(grab->scriptablePass.downsample, 1);
    EXPECT_TRUE(log.contains("downsample"));
  }
  Frame();
  EXPECT_EQ(Global("_grabTexture")->width(), 1080);
}

// Four quads differ in one respect each, so a wrong draw list names the condition that failed:
// layer, queue or pass tag. Drawing into the copy takes the right layer, an opaque queue and a
// "Fog Render" pass.
TEST_F(ScreenCopy, FogRenderersOfTheOneLayerAreDrawnIntoThePublishedCopy) {
  const int fogLayer = 9;
  auto fogMaterial = Tagged("Fog", {"Forward", "Fog Render"});
  AddQuad("fog", fogMaterial, fogLayer);
  AddQuad("fog on layer 0", fogMaterial, 0);
  // Has the right layer and the right pass tag, so only its transparent queue keeps it out.
  AddQuad("fog but transparent", Tagged("FogT", {"Forward", "Fog Render"}, RenderQueue::Transparent), fogLayer);
  AddQuad("plain", Tagged("Plain", {"Forward"}), fogLayer);
  struct Case {
    // Only the low five bits count: 9 + 32 is 41, which leaves 9 again. Layer 3 holds no quads, so
    // nothing is drawn there, yet the copy must still be made, as the blit check after the draws
    // shows.
    uint32_t layerMask;
    std::vector<std::string> drawn;
  };
  // The setting is a layer number: the mask of layer 9 (512) has low bits 0 and picks layer 0.
  for (Case c : {Case{9, {"fog"}}, Case{512, {"fog on layer 0"}}, Case{9 + 32, {"fog"}}, Case{3, {}}}) {
    SCOPED_TRACE(c.layerMask);
    pipeline = std::make_shared<RenderPipeline>();
    renderer.defaultPipeline = pipeline;
    Add(std::make_unique<FogPassFeature>(FogPassFeature::FogPassSettings{.layerMask = c.layerMask}));
    backend.ClearRecords();
    Frame();
    std::vector<std::string> intoCopy;
    for (const auto& d : backend.draws()) {
      // The camera's ordinary draws are recorded in the same list; the target's name tells them
      // from the fog draws.
      if (d.targetName != "tmpBlurRT1") continue;
      intoCopy.push_back(d.meshName);
      EXPECT_EQ(d.passTag, "Fog Render");
    }
    EXPECT_EQ(intoCopy, c.drawn);
    // Drawn after the camera's own transparents, i.e. last.
    if (!c.drawn.empty()) {
      EXPECT_EQ(backend.draws().back().targetName, "tmpBlurRT1");
    }
    EXPECT_EQ(Blits(), (std::vector<std::string>{"screen>tmpBlurRT1"}));
  }
}

// With default settings both copies have the same size, so both global names end up on one
// texture. Sharing does not merge the work: the screen is still blitted once for each feature, the
// second time over the first result.
TEST_F(ScreenCopy, FogAndGrabOfOneSizeShareTheirTemporary) {
  auto* grab = Add(std::make_unique<GrabPassFeature>());
  auto* fog = Add(std::make_unique<FogPassFeature>());
  Frame();
  EXPECT_EQ(Global("_grabTexture"), Global("_fogTexture"));
  EXPECT_EQ(Blits(), (std::vector<std::string>{"screen>tmpBlurRT1", "screen>tmpBlurRT1"}));

  // Of two sizes they cannot: each keeps its own copy.
  pipeline = std::make_shared<RenderPipeline>();
  renderer.defaultPipeline = pipeline;
  grab = Add(std::make_unique<GrabPassFeature>());
  // Only the downsample differs from the grab's: 1080 / 2 gives the 540 expected below, while the
  // grab stays at 1080.
  fog = Add(std::make_unique<FogPassFeature>(FogPassFeature::FogPassSettings{.downsample = 2}));
  (void)grab;
  (void)fog;
  Frame();
  ASSERT_NE(Global("_grabTexture"), Global("_fogTexture"));
  EXPECT_EQ(Global("_grabTexture")->width(), 1080);
  EXPECT_EQ(Global("_fogTexture")->width(), 540);
}

// The second camera doubles the work of a frame, hence two blits from a single feature. Eight
// frames then show whether textures are reused: a new target for each copy could leave up to eight
// different textures in the set.
TEST_F(ScreenCopy, EveryCameraGetsThePassAndSteadyFramesMakeNoNewTargets) {
  Add(std::make_unique<GrabPassFeature>());
  GameObject* second = eng.scene.CreateObject("UI Camera");
  second->AddComponent<Camera>()->depth = 1;
  std::set<Texture*> seen;
  for (int frame = 0; frame < 8; ++frame) {
    // Without this the blit count would grow by two each frame and match only in the first.
    backend.ClearRecords();
    Frame();
    EXPECT_EQ(backend.blits().size(), 2u);
    seen.insert(Global("_grabTexture").get());
  }
  // The copy published last is kept while the next is made, so a few take turns; no more.
  EXPECT_LE(seen.size(), 3u);
}

TEST(ScreenCopyConfig, SettingsComeFromThePipelineFile) {
  NullBackend backend;
  Renderer renderer(backend);
  Resources resources("resources");
  // Must come before FromJson, which is handed the renderer's feature table to turn each "type"
  // string into a feature.
  RegisterRenderFeatures(renderer);
  auto p = RenderPipeline::FromJson(Json::parse(R"({"features": [
      {"type": "FogPassFeature", "renderPassEvent": "AfterOpaques", "downsample": 4,
       "targetName": "_mist", "layerMask": 12, "copyToFramebuffer": true},
      {"type": "GrabPassFeature"}]})"),
                                    renderer.features(), resources);
  ASSERT_EQ(p->features().size(), 2u);
  auto* fog = dynamic_cast<FogPassFeature*>(p->features()[0].get());
  // This entry names only its type, so the grab checks below pin the defaults. The profiler tags
  // are absent from the JSON in both entries and come from the features themselves.
  auto* grab = dynamic_cast<GrabPassFeature*>(p->features()[1].get());
  ASSERT_TRUE(fog && grab);
  EXPECT_EQ(fog->scriptablePass.event, RenderPassEvent::AfterOpaques);
  EXPECT_EQ(fog->scriptablePass.downsample, 4);
  EXPECT_EQ(fog->scriptablePass.targetName, "_mist");
  EXPECT_EQ(fog->scriptablePass.layerMask, 12u);
  EXPECT_TRUE(fog->scriptablePass.copyToFramebuffer);
  EXPECT_EQ(fog->scriptablePass.profilerTag, "FogPass");
  EXPECT_EQ(grab->scriptablePass.event, RenderPassEvent::AfterTransparents);
  EXPECT_EQ(grab->scriptablePass.downsample, 1);
  EXPECT_EQ(grab->scriptablePass.targetName, "_grabTexture");
  EXPECT_EQ(grab->scriptablePass.profilerTag, "grabPass");

  // Values of the wrong kind are logged and the defaults kept, never thrown.
  for (const char* bad : {R"({"type": "GrabPassFeature", "downsample": "2"})",
                          R"({"type": "GrabPassFeature", "renderPassEvent": "Sometime"})",
                          R"({"type": "GrabPassFeature", "targetName": 5})",
                          R"({"type": "GrabPassFeature", "downsample": 0})"}) {
    SCOPED_TRACE(bad);
    LogCapture log;
    std::shared_ptr<RenderPipeline> q;
    EXPECT_NO_THROW(q = RenderPipeline::FromJson(
                        Json::parse(std::string(R"({"features": [)") + bad + "]}"), renderer.features(),
                        resources));
    // A bad value costs only that setting; the feature itself must still be in the pipeline. The
    // downsample of 0 is a proper number but out of range, and it ends at 1 as well.
    ASSERT_EQ(q->features().size(), 1u);
    auto* g = dynamic_cast<GrabPassFeature*>(q->features()[0].get());
    EXPECT_EQ(g->scriptablePass.downsample, 1);
    EXPECT_EQ(g->scriptablePass.event, RenderPassEvent::AfterTransparents);
    EXPECT_EQ(g->scriptablePass.targetName, "_grabTexture");
    EXPECT_FALSE(log.lines().empty());
  }
}

}  // namespace
