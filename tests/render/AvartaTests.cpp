// The layered sprite renderer: facing with its fallbacks, looping at the clip end, the stage's
// cache of loaded files and the independence of clones.

#include <gtest/gtest.h>

#include "BatchFixture.h"
#include "engine/core/Quaternion.h"
#include "render/Avarta.h"
#include "render/SequenceClipFile.h"

namespace {

using Colors = std::array<float, 8>;
const Colors kWhite{1, 1, 1, 1, 0, 0, 0, 0};

// Frame i places its single sprite at 100 * i, which reaches the matrix as i, so a drawn value
// names its frame: frame 2 sits at 200 and reads back as 2. With frames = 0 the clip exists but
// holds nothing.
ClipFileClip Run(int frames) {
  ClipFileClip c{"run", {}};
  for (int i = 0; i < frames; ++i) c.frames.push_back({{0, "test_hero", 100 * i, 0, false}});
  return c;
}

// Writes the clip table out in the file format and loads it back, so the tests run on what the
// real loader produces. Each direction gets the same "run" clip; an empty list gives a table in
// which no direction has one.
std::shared_ptr<SequenceAnimation> Loaded(std::initializer_list<Direction> dirs, int frames = 5) {
  SequenceClipFile f{3, {"test_sprites"}, {}};
  for (Direction d : dirs) f.blocks.push_back({static_cast<uint8_t>(d), {Run(frames)}});
  auto seq = std::make_shared<SequenceAnimation>();
  seq->Load(WriteSequenceClipFile(f), "test", nullptr, false);
  return seq;
}

class Facing : public BatchFixture {
 protected:
  // clearView is static, so what it clears outlives a single renderer. The fixture is constructed
  // anew for each test, which keeps one test's view from reaching the next.
  Facing() { SequenceAnimation::clearView(); }

  // An Avarta with one layer on the given clip table, playing "run".
  std::unique_ptr<Avarta> With(std::initializer_list<Direction> dirs, int frames = 5) {
    auto a = std::make_unique<Avarta>();
    a->animations.resize(1);
    a->animations[0] = Loaded(dirs, frames)->clone();
    // Must follow the line that fills the layer: the clip name is handed to the layers present at
    // the call, and one added later has to be given its currentclip by hand.
    a->setClipname("run");
    return a;
  }

  // Collects element (0, 1) of every queued matrix, which carries the sprite's x offset. The
  // batches pile up until SpriteMeshRenderer::Clear, so a test that samples more than once clears
  // first to see a single frame.
  static std::vector<float> Drawn() {
    std::vector<float> out;
    for (const auto& [key, buf] : SpriteMeshRenderer::renderLst())
      for (const auto& m : buf.positions()) out.push_back(m(0, 1));
    return out;
  }
};

const std::initializer_list<Direction> kAllEight = {Direction::D,  Direction::RD, Direction::R, Direction::UR,
                                                    Direction::U,  Direction::LU, Direction::L, Direction::LD};

TEST_F(Facing, AnAngleFallsBackFromEightToFourToTwoDirections) {
  struct Case {
    const char* clipHas;
    std::initializer_list<Direction> dirs;
    float angle;
    Direction want;
  };
  // Angles run clockwise from up: 0 is U, 90 R, 180 D, 270 L. They are wrapped first, so -90
  // becomes 270 and 820 becomes 100. Eight-way sectors are 45 degrees wide and own their lower
  // bound: 22.5 is already UR, 22.4 still U. The two-way step gives R below 180 and L from 180 on,
  // and it answers even when no direction has the clip, as 300 with an empty table shows.
  const Case cases[] = {
      {"all eight", kAllEight, -90.0f, Direction::L},
      {"all eight", kAllEight, 22.5f, Direction::UR},
      {"all eight", kAllEight, 22.4f, Direction::U},   // the up sector, then the four-way U
      {"all eight", kAllEight, 180.0f, Direction::D},
      {"all eight", kAllEight, 337.5f, Direction::U},
      {"all eight", kAllEight, 337.4f, Direction::LU},
      {"all eight", kAllEight, 720.0f + 100.0f, Direction::R},
      {"R and L", {Direction::R, Direction::L}, 45.0f, Direction::R},
      {"R and L", {Direction::R, Direction::L}, 200.0f, Direction::L},
      {"R and L", {Direction::R, Direction::L}, 22.4f, Direction::R},
      {"R and L", {Direction::R, Direction::L}, 180.0f, Direction::L},
      {"R and L", {Direction::R, Direction::L}, 179.9f, Direction::R},
      {"U", {Direction::U}, 350.0f, Direction::U},
      {"nothing", {}, 300.0f, Direction::L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clipHas) + " at " + std::to_string(c.angle));
    auto a = With(c.dirs);
    // setdirection takes an angle and searches for a direction that has the clip; setDirection,
    // used in the tests below, stores the given direction without any fallback.
    a->setdirection(c.angle, 0);
    EXPECT_EQ(a->getDirection(), c.want);
  }
}

TEST_F(Facing, AnEmptyClipDoesNotCountAsVisible) {
  // Both directions own a "run" clip with zero frames. 45 degrees lies in the UR sector, but the
  // empty clip is rejected there and in the four-way step, so the two-way step decides: 45 is
  // below 180, hence R.
  auto a = With({Direction::UR, Direction::R}, 0);
  a->setdirection(45.0f, -1);
  EXPECT_EQ(a->getDirection(), Direction::R);  // no frames anywhere: the two-way step
  // The -1 passed above writes the per-layer facings too, even this last of the five entries,
  // although the renderer has just one layer.
  EXPECT_EQ(a->currentdirection[4], Direction::R);
}

TEST_F(Facing, ARotationsYawTurnsTheFacing) {
  auto a = With({Direction::R, Direction::L});
  // A yaw of 270 falls in the left half. Starting with L means the R expected after the tilt can
  // only come from the second call and not from a facing left unchanged.
  a->setRotation(engine::Quaternion::Euler(0, 270, 0), 0);
  EXPECT_EQ(a->getDirection(), Direction::L);
  // A tilt about x only has no yaw: the up sector, then R.
  a->setRotation(engine::Quaternion::Euler(30, 0, 0), 0);
  EXPECT_EQ(a->getDirection(), Direction::R);
}

TEST_F(Facing, AClipThatEndedShowsItsLastFrameThenStartsAgain) {
  auto a = With({Direction::R});
  a->setDirection(Direction::R);
  a->setScaleX(1);
  a->setScaleY(1);
  // The actor's order: position, sample, scales, then this frame's delta.
  const float deltas[] = {0.2f, 0.2f, 0.2f, 0.05f, 0.2f};
  // The clock reads 0, 0.2, 0.4, 0.6 and 0.05 at the five samples. At a tenth of a second per
  // frame that is frames 0, 2 and 4, then past the end of the five-frame clip, then frame 0.
  std::vector<std::pair<std::vector<float>, bool>> seen;
  for (float delta : deltas) {
    SpriteMeshRenderer::Clear();
    a->setPosition({0, 0, 0});
    // Sampling at 0.6 sets the clock back to 0 itself, and the delta is added afterwards. That is
    // why the next sample sees 0.05 and not 0.
    const bool ended = a->SampleAnimation(kWhite);
    seen.push_back({Drawn(), ended});
    a->addDelta(delta);
  }
  // At 0.6 s the last frame shows and the clock restarts; 0.05 s later it is frame 0 again.
  const std::vector<std::pair<std::vector<float>, bool>> want = {
      {{0}, false}, {{2}, false}, {{4}, false}, {{4}, true}, {{0}, false}};
  EXPECT_EQ(seen, want);
  // isEnd describes the latest sample only: the fourth one ended the clip, the fifth was inside it
  // again.
  EXPECT_FALSE(a->isEnd);
}

TEST_F(Facing, ADirectionWithoutTheClipReportsTheEndEveryFrame) {
  auto a = With({Direction::R});
  // D is stored although only R has the clip. The sample then finds nothing to play, so it sets
  // the clock from 0.3 back to 0 and reports the end, which keeps a caller waiting for the end
  // from waiting forever.
  a->setDirection(Direction::D);
  a->setTime(0.3f);
  EXPECT_TRUE(a->SampleAnimation(kWhite));
  EXPECT_TRUE(a->isEnd);
  EXPECT_EQ(a->getTime(0), 0.0f);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(Facing, NoLayersReportsTheEndAndDeactiveDrawsNothing) {
  Avarta empty;
  // With no layers there is nothing to wait for, so both overloads report the end at once, and
  // getTime answers 0 for a layer index that does not exist.
  EXPECT_TRUE(empty.SampleAnimation(kWhite));
  EXPECT_TRUE(empty.SampleAnimation());
  EXPECT_EQ(empty.getTime(0), 0.0f);
  auto a = With({Direction::R});
  a->setDirection(Direction::R);
  a->deactive = true;
  // A deactivated renderer answers false, unlike one without layers: being hidden does not count
  // as having finished the clip.
  EXPECT_FALSE(a->SampleAnimation(kWhite));
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(Facing, AScaleSetBeforeSamplingDrawsAtOnceAndOneAfterFromTheNextFrame) {
  auto a = With({Direction::R});
  a->setDirection(Direction::R);
  a->setScaleX(1);
  a->setScaleY(1);
  // Reads the x scale from the last matrix of the first batch. It needs at least one drawn sprite,
  // so call it only after a sample that drew.
  auto scaleDrawn = [] { return SpriteMeshRenderer::renderLst().begin()->second.positions().back()(0, 2); };
  SpriteMeshRenderer::Clear();
  a->setScaleX(3);  // a hook earlier in the frame
  a->SampleAnimation(kWhite);
  EXPECT_FLOAT_EQ(scaleDrawn(), 3.0f);
  a->setScaleX(2);  // after sampling
  // The matrix was built and queued during the sample, so a later setScaleX changes only the
  // renderer and waits for the next sample.
  EXPECT_FLOAT_EQ(scaleDrawn(), 3.0f);
  SpriteMeshRenderer::Clear();
  a->SampleAnimation(kWhite);
  EXPECT_FLOAT_EQ(scaleDrawn(), 2.0f);
}

// Each step of depth base moves a sprite 0.0005 towards the camera, which stands at negative z.
// Layer 1 therefore lands at 9.9995 and layer 0, with base 0, stays at 10.
TEST_F(Facing, HigherLayersDrawInFrontAndRenderLayersMoveTheDepthBase) {
  auto a = std::make_unique<Avarta>();
  a->animations.resize(2);
  a->animations[0] = Loaded({Direction::R})->clone();
  a->animations[1] = Loaded({Direction::R})->clone();
  a->setClipname("run");
  a->setDirection(Direction::R);
  a->setPosition({0, 0, 10});
  a->SampleAnimation(kWhite);
  std::vector<float> zs;
  for (const auto& m : SpriteMeshRenderer::renderLst().begin()->second.positions()) zs.push_back(m(2, 3));
  // Layer 1 is sampled first, with depth base 1.
  ASSERT_EQ(zs.size(), 2u);
  EXPECT_FLOAT_EQ(zs[0], 10 - 0.5f * 0.001f);
  EXPECT_FLOAT_EQ(zs[1], 10.0f);

  // Replaces the array with one empty slot, so both old layers are gone, and with them the clip
  // and position they had been given. The facing R set earlier is kept, which is why the new layer
  // still finds its clip.
  a->setAnimations(1);
  EXPECT_EQ(a->animations.size(), 1u);
  EXPECT_FALSE(a->animations[0]);
  a->animations[0] = Loaded({Direction::R})->clone();
  a->animations[0]->currentclip = "run";
  // Render layer 4 replaces the layer's own index as depth base: 4 * 0.0005 gives 10 - 0.002. The
  // position is set again afterwards because the new clone has none yet.
  a->setRenderLayer(0, 4);
  a->setPosition({0, 0, 10});
  SpriteMeshRenderer::Clear();
  a->SampleAnimation(kWhite);
  EXPECT_FLOAT_EQ(SpriteMeshRenderer::renderLst().begin()->second.positions()[0](2, 3), 10 - 2.0f * 0.001f);
}

TEST_F(Facing, TheCacheLoadsAFileOnceAndEveryUserGetsAnIndependentClone) {
  engine::LogCapture log;
  Avarta::Cache cache;
  // The file does not exist, yet the failed load still leaves a cache entry. The second request
  // finds it, so the missing file is looked for and logged once, not once per user.
  std::unique_ptr<Avarta> first = Avarta::fromCache(cache, "no_such_sprite_file", nullptr, "idle", Direction::L);
  std::unique_ptr<Avarta> second = Avarta::fromCache(cache, "no_such_sprite_file", nullptr, "run", Direction::R);
  EXPECT_EQ(cache.size(), 1u);
  int loads = 0;
  for (const auto& l : log.lines()) loads += l.text.find("no clip file") != std::string::npos;
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(first->animations.size(), 1u);
  ASSERT_EQ(second->animations.size(), 1u);
  // Clones share the clip table, which is the large part, but each has its own SequenceAnimation
  // holding clock and clip.
  EXPECT_EQ(first->animations[0]->clips, second->animations[0]->clips);
  EXPECT_NE(first->animations[0].get(), second->animations[0].get());
  // The cached renderer gave its clip to both; facing and the rest start empty.
  EXPECT_EQ(first->animations[0]->currentclip, "idle");
  // The direction passed to fromCache is not stored as the clone's facing, so its owner has to set
  // one before sampling.
  EXPECT_EQ(second->getDirection(), Direction::None);
  EXPECT_EQ(first->currentdirection.size(), 5u);
  first->addDelta(0.3f);
  EXPECT_FLOAT_EQ(first->getTime(0), 0.3f);
  EXPECT_FLOAT_EQ(second->getTime(0), 0.0f);
}

// Renderers come and go with the monsters, in recycled memory: one made where a used one was
// must start as the first clone did and draw as it does.
TEST_F(Facing, ARendererMadeAfterAUsedOneIsGoneStartsAndDrawsAsTheFirst) {
  Avarta::Cache cache;
  std::unique_ptr<Avarta> source = With({Direction::R, Direction::L, Direction::UR});
  source->layerSprites = std::make_shared<Avarta::LayerSprites>();
  // Putting the renderer in under the name the test asks for makes fromCache a plain hit, so no
  // file is read. The cache now owns it, and cached below is only a borrowed pointer.
  cache.emplace("test", std::move(source));
  const auto* cached = dynamic_cast<const Avarta*>(cache.at("test").get());
  // Takes all sixteen elements of every matrix, so a leftover in any of position, scale, offset or
  // depth shows up as a difference.
  const auto all = [] {
    std::vector<float> out;
    for (const auto& [key, buf] : SpriteMeshRenderer::renderLst())
      for (const auto& m : buf.positions())
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) out.push_back(m(r, c));
    return out;
  };
  // Three frames as an actor draws them: place, sample, scale, step the clock.
  const auto drawn = [&](Avarta& a) {
    std::vector<float> out;
    for (int frame = 0; frame < 3; ++frame) {
      SpriteMeshRenderer::Clear();
      a.setRotation(engine::Quaternion::Euler(0, 260, 0), -1);
      a.setPosition({1, 0, 2});
      const bool ended = a.SampleAnimation(kWhite);
      // Set after the sample, so the first frame is drawn with whatever scale the clone was born
      // with. A stale scale from recycled memory would show there.
      a.setScaleX(1.5f);
      a.setScaleY(1.5f);
      a.addDelta(0.25f);
      const std::vector<float> now = all();
      out.insert(out.end(), now.begin(), now.end());
      out.push_back(ended);
    }
    return out;
  };
  std::unique_ptr<Avarta> first = Avarta::fromCache(cache, "test", nullptr, "run", Direction::R);
  // Recorded before the first clone is destroyed. Freeing it gives the allocator the chance to
  // place the next one in the same memory.
  const std::vector<float> want = drawn(*first);
  first.reset();

  std::unique_ptr<Avarta> used = Avarta::fromCache(cache, "test", nullptr, "run", Direction::R);
  // From here to the reset, each piece of state is moved away from its starting value, so that
  // anything not initialised in the next clone has a visible wrong value to pick up.
  used->setClipname("hit");
  used->setTime(0.55f);
  used->setAngle(40.0f);
  used->setDirection(Direction::UR);
  used->deactive = true;
  used->isEnd = true;
  used->renderLayers = std::vector<int>{3};
  used->animations.resize(2);
  used.reset();

  std::unique_ptr<Avarta> again = Avarta::fromCache(cache, "test", nullptr, "run", Direction::R);
  ASSERT_EQ(again->animations.size(), 1u);
  EXPECT_EQ(again->animations[0]->currentclip, "run");
  EXPECT_FLOAT_EQ(again->getTime(0), 0.0f);
  EXPECT_FLOAT_EQ(again->angle(), 0.0f);
  EXPECT_FLOAT_EQ(again->animations[0]->angle, 0.0f);
  EXPECT_EQ(again->getDirection(), Direction::None);
  EXPECT_EQ(again->currentdirection.size(), 5u);
  EXPECT_FALSE(again->deactive);
  EXPECT_FALSE(again->isEnd);
  EXPECT_FALSE(again->renderLayers.has_value());
  EXPECT_EQ(again->layerSprites, cached->layerSprites);
  EXPECT_EQ(drawn(*again), want);
}

TEST_F(Facing, ACloneStartsWhereTheSourceClockWasUntilItsOwnerSetsIt) {
  auto a = With({Direction::R});
  a->setTime(0.3f);
  a->setPosition({4, 0, 4});
  a->setDirection(Direction::R);
  // The clone takes over the layer's clock and current clip. Facing, position and the renderer's
  // own clipname start empty, so clipname and currentclip can differ on a fresh clone.
  std::unique_ptr<Avarta> c = a->clone();
  EXPECT_FLOAT_EQ(c->getTime(0), 0.3f);
  EXPECT_EQ(c->animations[0]->currentclip, "run");
  EXPECT_EQ(c->getDirection(), Direction::None);
  EXPECT_EQ(c->animations[0]->position, engine::Vector3(0, 0, 0));
  EXPECT_TRUE(c->clipname.empty());
  c->setTime(0.0f);
  EXPECT_FLOAT_EQ(a->getTime(0), 0.3f);
}

// Display objects registered by layer are hidden at every sample (the preview draws through
// them; the game registers none). Clones hide the same objects, and the map is made at the
// first sample when missing.
TEST_F(Facing, SamplingHidesEveryRegisteredLayerObjectAlsoThroughAClone) {
  auto a = With({Direction::R});
  a->setDirection(Direction::R);
  // Null until the first sample, which then creates an empty map. A clone shares the map by
  // pointer, so objects registered through one renderer are hidden by the other too.
  EXPECT_EQ(a->layerSprites, nullptr);
  a->SampleAnimation(kWhite);
  ASSERT_NE(a->layerSprites, nullptr);
  EXPECT_TRUE(a->layerSprites->empty());
  engine::GameObject* shown = eng.scene.CreateObject("Layer-0");
  engine::GameObject* gone = eng.scene.CreateObject("Layer-1");
  (*a->layerSprites)[0] = shown;
  (*a->layerSprites)[1] = gone;
  eng.scene.Destroy(gone);  // a destroyed one is passed over
  std::unique_ptr<Avarta> c = a->clone();
  EXPECT_EQ(c->layerSprites, a->layerSprites);
  struct Case {
    const char* name;
    Avarta* sampler;
    bool deactive;
    bool hidden;
  };
  const Case cases[] = {
      {"the renderer", a.get(), false, true},
      {"its clone", c.get(), false, true},
      {"a deactivated renderer hides nothing", a.get(), true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Shown again for each case, so that a hidden object can only be the work of this case's
    // sample.
    shown->SetActive(true);
    k.sampler->deactive = k.deactive;
    // Needed for the clone, whose facing starts as None.
    k.sampler->setDirection(Direction::R);
    k.sampler->SampleAnimation(kWhite);
    EXPECT_EQ(shown->activeSelf(), !k.hidden);
    k.sampler->deactive = false;
  }
}

// The reload reads every layer's file again: a layer without a clip set gets one, a loaded one
// keeps its clock and clip, a layer past the array is logged, and layerSprites is emptied.
TEST_F(Facing, ReloadingReadsEveryNamedLayerAgain) {
  engine::LogCapture log;
  Avarta a;
  a.setAnimations(3);
  a.loadAnimations(0, "monster_slime", nullptr, false);
  // The index in filenames is the layer number, so six names against three layers leaves entry 5
  // without a layer. Layer 1 has no name and stays empty after the reload.
  a.filenames.resize(6);
  a.filenames[2] = "monster_zombie";  // named, never loaded
  a.filenames[5] = "monster_bat";     // past the three layers
  a.setClipname("run");
  a.setTime(0, 0.25f);
  a.layerSprites = std::make_shared<Avarta::LayerSprites>();
  (*a.layerSprites)[3] = eng.scene.CreateObject("Layer-3");
  const SequenceAnimation* first = a.animations[0].get();
  auto firstTable = first->clips;
  a.LoadAnimation();
  struct Case {
    size_t layer;
    bool present;
  };
  for (Case c : {Case{0, true}, Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.layer);
    ASSERT_EQ(a.animations[c.layer] != nullptr, c.present);
    if (c.present) EXPECT_TRUE(a.animations[c.layer]->clips && a.animations[c.layer]->clips->count(Direction::R));
  }
  // The layer object is kept and only its clip table is replaced, which is how the clock at 0.25
  // and the clip "run" survive.
  EXPECT_EQ(a.animations[0].get(), first);
  EXPECT_NE(a.animations[0]->clips, firstTable);  // read again
  EXPECT_FLOAT_EQ(a.getTime(0), 0.25f);
  EXPECT_EQ(a.animations[0]->currentclip, "run");
  EXPECT_TRUE(a.layerSprites->empty());
  EXPECT_EQ(log.count("no layer 5"), 1);
}

}  // namespace
