// Poisson-sampled shadows: the keywords, rotation texture and spread each mode sets, the
// state left by destroying the feature, and settings from a pipeline file.

#include <gtest/gtest.h>

#include <cmath>

#include "PassFixture.h"
#include "render/PoissonSamplingShadows.h"
#include "render/RenderFeatures.h"

using namespace engine;

namespace {

using Mode = PoissonSamplingShadows::PoissonSamplingMode;
using Count = PoissonSamplingShadows::PoissonSamplesCount;
using Pass = PoissonSamplingRendererPass;

// Sets the feature's fields, calls Create to hand them to its pass, renders a frame and reads back
// the global keywords, rotation texture and inverse spread. Those globals belong to the renderer
// and outlive a replaced pipeline, so cases that share a renderer preset or clear them before
// judging the result. Expected keyword lists must follow the order of this table, because Enabled
// walks it from top to bottom. Further cases cover destruction, the generated rotation volume and
// reading settings from JSON.
const std::vector<std::string> AllSeven = {"_POISSON_SHADOWS",         "_POISSON_SHADOWS_STRATIFIED",
                                           "_POISSON_SHADOWS_ROTATED", "_POISSON_SHADOWS_DISK_4",
                                           "_POISSON_SHADOWS_DISK_16", "_POISSON_SHADOWS_DISK_32",
                                           "_POISSON_SHADOWS_DISK_128"};

class PoissonShadows : public PassFixture {
 protected:
  PoissonShadows() : PassFixture(64, 64) {}

  // The fields are filled before Create, since the pass works from what Create gave it. The
  // pipeline owns the feature afterwards; the returned pointer is valid only as long as that
  // pipeline lives.
  PoissonSamplingShadows* Feature(Mode mode, Count count, float spread = 700.0f,
                                  std::shared_ptr<Texture> rotations = nullptr) {
    auto f = std::make_unique<PoissonSamplingShadows>(renderer);
    f->Mode = mode;
    f->SamplesCount = count;
    f->Spread = spread;
    f->RotationSamplingTexture = std::move(rotations);
    f->Create();
    return Add(std::move(f));
  }

  // Reports only the keywords of the table, so others set on the renderer do not disturb the
  // comparison.
  std::vector<std::string> Enabled() {
    std::vector<std::string> on;
    for (const auto& k : AllSeven)
      if (renderer.globalKeywords().count(k)) on.push_back(k);
    return on;
  }
};

TEST_F(PoissonShadows, EachModeAndCountSwitchesItsKeywordsAndFeedsTheShaders) {
  auto rotations = PoissonSamplingShadows::MakeRotationTexture(4);
  struct Case {
    Mode mode;
    Count count;
    std::vector<std::string> on;
    bool rotationBound;
  };
  // The rotation texture is supplied in every case but is expected to be bound in the rotated mode
  // alone; the others get the black texture. A count adds its disk keyword to the one of the mode.
  for (const Case& c : std::vector<Case>{
           {Mode::PoissonSampling, Count::_16, {"_POISSON_SHADOWS", "_POISSON_SHADOWS_DISK_16"}, false},
           {Mode::PoissonSampling, Count::_4, {"_POISSON_SHADOWS", "_POISSON_SHADOWS_DISK_4"}, false},
           {Mode::PoissonSamplingStratified, Count::_32,
            {"_POISSON_SHADOWS_STRATIFIED", "_POISSON_SHADOWS_DISK_32"}, false},
           {Mode::PoissonSamplingRotated, Count::_128,
            {"_POISSON_SHADOWS_ROTATED", "_POISSON_SHADOWS_DISK_128"}, true},
           // Disabled turns every one off whatever the count, and still sets the texture and spread.
           {Mode::Disabled, Count::_128, {}, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.count));
    pipeline = std::make_shared<RenderPipeline>();
    renderer.defaultPipeline = pipeline;
    // Whatever an earlier case left on is switched off.
    for (const auto& k : AllSeven) renderer.EnableKeyword(k);
    // A value that no case produces, so finding 1/700 afterwards proves that the pass wrote it.
    renderer.globals().SetFloat(Pass::PoissonShadowsSpreadInvId, 5.0f);
    Feature(c.mode, c.count, 700.0f, rotations);
    Frame();
    EXPECT_EQ(Enabled(), c.on);
    auto bound = renderer.globals().GetTexture(Pass::PoissonShadowsRotationTextureId);
    EXPECT_EQ(bound, c.rotationBound ? std::shared_ptr<Texture>(rotations) : renderer.blackTexture());
    EXPECT_FLOAT_EQ(renderer.globals().GetFloat(Pass::PoissonShadowsSpreadInvId), 1.0f / 700.0f);
  }
}

TEST_F(PoissonShadows, ThePassRunsBeforeAnythingOfTheCameraIsDrawn) {
  AddQuad("quad", Tagged("Lit", {"Forward"}));
  auto* f = Feature(Mode::PoissonSampling, Count::_32);
  EXPECT_EQ(f->pass().event, RenderPassEvent::BeforeRendering);
  Frame();
  ASSERT_EQ(backend.draws().size(), 1u);
  // Read from the draw's own record, which holds the value as it was when the quad was drawn. A
  // pass running later would leave the right global but the wrong value here.
  EXPECT_FLOAT_EQ(backend.draws()[0].value(Pass::PoissonShadowsSpreadInvId), 1.0f / 700.0f);
}

TEST_F(PoissonShadows, SettingsChangedAfterCreationWaitForTheNextCreation) {
  auto* f = Feature(Mode::PoissonSampling, Count::_16);
  f->Mode = Mode::Disabled;
  f->Spread = 100;
  Frame();
  // The frame still uses the mode, count and spread from the first Create; the changed fields have
  // not reached the pass.
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"_POISSON_SHADOWS", "_POISSON_SHADOWS_DISK_16"}));
  // Updates the feature already in the pipeline, so it is not added again. The spread of 100 then
  // appears as 1/100 = 0.01.
  f->Create();
  Frame();
  EXPECT_TRUE(Enabled().empty());
  EXPECT_FLOAT_EQ(renderer.globals().GetFloat(Pass::PoissonShadowsSpreadInvId), 0.01f);
}

TEST_F(PoissonShadows, OddValuesAreLoggedAndLeaveSoundState) {
  {
    SCOPED_TRACE("a spread of 0");
    // Opened before the feature is made, so the one line allowed covers creation and both frames
    // together.
    LogCapture log;
    Feature(Mode::PoissonSampling, Count::_16, 0.0f);
    Frame();
    Frame();
    // The -1 is returned if nothing was set, which keeps a missing value apart from the 0
    // expected.
    float inverse = renderer.globals().GetFloat(Pass::PoissonShadowsSpreadInvId, -1.0f);
    EXPECT_TRUE(std::isfinite(inverse));
    EXPECT_EQ(inverse, 0.0f);  // every tap on the point itself: a hard shadow
    EXPECT_EQ(log.lines().size(), 1u);
  }
  {
    SCOPED_TRACE("rotated without a texture");
    pipeline = std::make_shared<RenderPipeline>();
    renderer.defaultPipeline = pipeline;
    LogCapture log;
    Feature(Mode::PoissonSamplingRotated, Count::_16);
    Frame();
    EXPECT_EQ(renderer.globals().GetTexture(Pass::PoissonShadowsRotationTextureId), renderer.blackTexture());
    EXPECT_TRUE(log.contains("rotation texture"));
  }
  {
    SCOPED_TRACE("a mode outside the list");
    pipeline = std::make_shared<RenderPipeline>();
    renderer.defaultPipeline = pipeline;
    // Clears leftovers of the blocks above, so that any keyword found later must come from this
    // feature.
    renderer.globalKeywords().clear();
    auto* f = Feature(static_cast<Mode>(7), Count::_16);
    // Starts after creation, so the message about the mode has to come from the frame.
    LogCapture log;
    Frame();
    EXPECT_TRUE(Enabled().empty());  // nothing executed
    EXPECT_TRUE(log.contains("outside its list"));
    // Written straight to the pass, so it takes effect without another Create. Now the mode is
    // valid and the count is not, which shows that either one alone is enough to stop the
    // keywords.
    f->pass().SamplesCount = static_cast<Count>(-1);
    f->pass().Mode = Mode::PoissonSampling;
    Frame();
    EXPECT_TRUE(Enabled().empty());
  }
}

TEST_F(PoissonShadows, DestroyingTheFeatureSwitchesEveryKeywordOff) {
  auto rotations = PoissonSamplingShadows::MakeRotationTexture(4);
  Feature(Mode::PoissonSamplingRotated, Count::_32, 700.0f, rotations);
  Frame();
  // The two are the rotated mode and the disk of 32. Without this check the empty list below could
  // pass for a feature that had set nothing.
  ASSERT_EQ(Enabled().size(), 2u);
  // The fixture and the renderer each hold a reference to the pipeline, so both must let go before
  // the feature is destroyed.
  pipeline.reset();
  renderer.defaultPipeline.reset();  // the last owner: the feature goes
  EXPECT_TRUE(Enabled().empty());
  // Destruction leaves no texture at all, unlike the modes without rotation, which bind the black
  // one.
  EXPECT_FALSE(renderer.globals().GetTexture(Pass::PoissonShadowsRotationTextureId));
  // The state stays off for frames without the feature.
  Frame();
  EXPECT_TRUE(Enabled().empty());
}

TEST(PoissonShadowsLife, AFeatureOutlivingItsRendererTouchesNothing) {
  // Declared outside the inner scope and not given to any pipeline, so it is still alive when the
  // renderer is destroyed.
  std::unique_ptr<PoissonSamplingShadows> feature;
  {
    NullBackend backend;
    Renderer renderer(backend);
    feature = std::make_unique<PoissonSamplingShadows>(renderer);
  }
  feature.reset();  // Dispose with the renderer gone
  SUCCEED();
}

TEST(PoissonShadowsRotations, TheVolumeRepeatsAndTurnsEveryWay) {
  // Two separate volumes of the same size, compared pixel by pixel below, so any unseeded
  // randomness would show.
  auto a = PoissonSamplingShadows::MakeRotationTexture(8), b = PoissonSamplingShadows::MakeRotationTexture(8);
  ASSERT_EQ(a->width(), 8);
  EXPECT_EQ(a->depth(), 8);
  EXPECT_EQ(a->wrapMode, WrapMode::Repeat);
  // Each starts at the opposite end of the range, so the first pixel can already replace both.
  float low = 1, high = 0;
  for (int z = 0; z < 8; ++z)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        float r = a->GetPixel(x, y, z).r;
        EXPECT_EQ(r, b->GetPixel(x, y, z).r);  // the same on every run
        low = std::min(low, r);
        high = std::max(high, r);
      }
  // Over 8 * 8 * 8 = 512 samples the red channel must come close to both ends of 0 to 1, which a
  // constant or narrow fill would not.
  EXPECT_LT(low, 0.1f);
  EXPECT_GT(high, 0.9f);
}

TEST(PoissonShadowsConfig, SettingsComeFromThePipelineFile) {
  NullBackend backend;
  Renderer renderer(backend);
  Resources resources("resources");
  RegisterRenderFeatures(renderer);
  // SamplesCount is given by its enum name, underscore included. RotationSamplingTexture is a
  // number here: the size of a volume to be made, so 16 yields a texture 16 wide.
  auto p = RenderPipeline::FromJson(Json::parse(R"({"features": [
      {"type": "PoissonSamplingShadows", "Mode": "PoissonSamplingRotated", "SamplesCount": "_32",
       "Spread": 350, "RotationSamplingTexture": 16},
      {"type": "PoissonSamplingShadows"}]})"),
                                    renderer.features(), resources);
  ASSERT_EQ(p->features().size(), 2u);
  // A reference dynamic_cast throws on the wrong type, so a feature of another kind fails the test
  // at this line.
  auto& set = dynamic_cast<PoissonSamplingShadows&>(*p->features()[0]).pass();
  EXPECT_EQ(set.Mode, Mode::PoissonSamplingRotated);
  EXPECT_EQ(set.SamplesCount, Count::_32);
  EXPECT_EQ(set.Spread, 350.0f);
  ASSERT_TRUE(set.RotationSamplingTexture);
  EXPECT_EQ(set.RotationSamplingTexture->width(), 16);
  // The entry without settings shows the defaults, and also that nothing leaks over from the
  // feature before it.
  auto& defaults = dynamic_cast<PoissonSamplingShadows&>(*p->features()[1]).pass();
  EXPECT_EQ(defaults.Mode, Mode::PoissonSampling);
  EXPECT_EQ(defaults.SamplesCount, Count::_16);
  EXPECT_EQ(defaults.Spread, 700.0f);
  EXPECT_FALSE(defaults.RotationSamplingTexture);

  // Each entry spoils one setting: an unknown mode name, a count given as a number, text for the
  // spread and a texture size of 0. The feature must still be built, with defaults for mode, count
  // and spread and something in the log, and no exception may escape.
  for (const char* bad : {R"({"type": "PoissonSamplingShadows", "Mode": "Soft"})",
                          R"({"type": "PoissonSamplingShadows", "SamplesCount": 16})",
                          R"({"type": "PoissonSamplingShadows", "Spread": "wide"})",
                          R"({"type": "PoissonSamplingShadows", "RotationSamplingTexture": 0})"}) {
    SCOPED_TRACE(bad);
    LogCapture log;
    std::shared_ptr<RenderPipeline> q;
    EXPECT_NO_THROW(q = RenderPipeline::FromJson(Json::parse(std::string(R"({"features": [)") + bad + "]}"),
                                                 renderer.features(), resources));
    ASSERT_EQ(q->features().size(), 1u);
    auto& pass = dynamic_cast<PoissonSamplingShadows&>(*q->features()[0]).pass();
    EXPECT_EQ(pass.Mode, Mode::PoissonSampling);
    EXPECT_EQ(pass.SamplesCount, Count::_16);
    EXPECT_EQ(pass.Spread, 700.0f);
    EXPECT_FALSE(log.lines().empty());
  }
}

}  // namespace
