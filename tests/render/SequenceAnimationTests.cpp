// Sampling a loaded clip file into the sprite batches: the clock, the sprite lookup at load,
// the merge of repeated directions, and culling against the view on the ground.

#include <gtest/gtest.h>

#include <cmath>

#include "BatchFixture.h"
#include "render/SequenceAnimation.h"
#include "render/SequenceClipFile.h"
#include "render/SpriteMeshes.h"

namespace {

using Colors = std::array<float, 8>;
const Colors kWhite{1, 1, 1, 1, 0, 0, 0, 0};

// Frame i places "test_hero" at x = 100 * i pixels, so the instance's tx tells the frame.
ClipFileClip Walk(const char* name, int frames, const char* sprite = "test_hero") {
  ClipFileClip c{name, {}};
  for (int i = 0; i < frames; ++i) c.frames.push_back({{0, sprite, 100 * i, 0, false}});
  return c;
}

class Sampling : public BatchFixture {
 protected:
  Sampling() { SequenceAnimation::clearView(); }
  ~Sampling() override { SequenceAnimation::clearView(); }

  void LoadFile(SequenceClipFile f, const char* name = "walker") {
    f.version = 3;
    f.sheets = {"test_sprites"};
    seq.Load(WriteSequenceClipFile(f), name, nullptr, false);
  }

  // The tx of every instance of this frame, in the order inserted.
  static std::vector<float> Drawn() {
    std::vector<float> out;
    for (const auto& [key, buf] : SpriteMeshRenderer::renderLst())
      for (const auto& m : buf.positions()) out.push_back(m(0, 1));
    return out;
  }

  SequenceAnimation seq;
};

TEST_F(Sampling, TheClockPicksFramesAtTenASecondAndReportsTheEnd) {
  LoadFile({3, {}, {{4, {Walk("run", 5), Walk("dead", 0)}}}});
  EXPECT_FLOAT_EQ(seq.getlength(Direction::R, "run"), 0.5f);
  struct Case {
    float time;
    const char* clip;
    std::vector<float> drawn;  // tx of the frame drawn
    bool ended;
  };
  const Case cases[] = {
      {0.0f, "run", {0.0f}, false},
      {0.099f, "run", {0.0f}, false},
      {0.1f, "run", {1.0f}, false},
      {0.45f, "run", {4.0f}, false},
      {0.5f, "run", {4.0f}, true},  // 0.5f / 0.1f is 5 in single precision
      {3.0f, "run", {4.0f}, true},
      {-0.01f, "run", {}, false},
      {0.0f, "dead", {}, true},   // no frames
      {0.0f, "jump", {}, true},   // not under this direction
      {0.0f, "", {}, false},      // no clip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.time));
    SpriteMeshRenderer::Clear();
    seq.position = {0, 0, 0};
    EXPECT_EQ(seq.sampleanimation(c.time, Direction::R, c.clip, kWhite, 0), c.ended);
    EXPECT_EQ(Drawn(), c.drawn);
  }
  SpriteMeshRenderer::Clear();
  EXPECT_TRUE(seq.sampleanimation(0.0f, Direction::L, "run", kWhite, 0));
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(seq.getlength(Direction::L, "run"), 0.0f);
  EXPECT_EQ(seq.getlength(Direction::R, ""), 0.0f);
}

TEST_F(Sampling, FrameIndexIsTakenInSinglePrecision) {
  // In double precision 0.5 / 0.1f is just below 5.
  EXPECT_EQ(SequenceAnimation::frameAt(0.5f), 5);
  EXPECT_EQ(SequenceAnimation::frameAt(0.3f), 3);
  EXPECT_EQ(SequenceAnimation::frameAt(-0.0001f), -1);
  EXPECT_EQ(SequenceAnimation::frameAt(NAN), -1);
  EXPECT_EQ(SequenceAnimation::frameAt(1e30f), 1000000000);
}

TEST_F(Sampling, AMissingSpriteIsTracedOnceAndOnlyItsPlacementIsSkipped) {
  engine::LogCapture log;
  ClipFileClip c{"idle", {{{0, "test_box", 0, 0, false}}, {{2, "test_box", 0, 0, false}, {1, "nobody", 5, 5, false}, {0, "test_hero", 300, 0, true}}}};
  LoadFile({3, {}, {{8, {c}}}}, "mixed");
  EXPECT_TRUE(LoggedAsError(
      log, "Not Found Name:nobody,filename:mixed,clipname:idleDirection:UR,frameindex:1,layoutindex:1"));
  SpriteMeshRenderer::Clear();
  seq.position = {0, 0, 0};
  seq.sampleanimation(0.15f, Direction::UR, "idle", kWhite, 0);
  ASSERT_EQ(SpriteMeshRenderer::renderLst().size(), 2u);  // box and hero
  int instances = 0;
  for (const auto& [k, buf] : SpriteMeshRenderer::renderLst()) {
    instances += static_cast<int>(buf.positions().size());
    if (buf.sprDat().sprite->name == "test_hero") {
      EXPECT_FLOAT_EQ(buf.positions()[0](2, 1), 1.0f);  // mirrored
      EXPECT_FLOAT_EQ(buf.positions()[0](2, 3), -0.0f * 0.001f);
    }
  }
  EXPECT_EQ(instances, 2);
}

TEST_F(Sampling, VersionOneFilesPlaceEverySpritePlain) {
  SequenceClipFile f{1, {}, {{4, {ClipFileClip{"idle", {{{0, "test_hero", 0, 0, true}}}}}}}};
  SpritesPool::LoadTexture("test_sprites");  // older files rely on a sheet loaded earlier
  seq.Load(WriteSequenceClipFile(f), "old", nullptr, false);
  ASSERT_TRUE(seq.clips->count(Direction::R));
  EXPECT_EQ(seq.clips->at(Direction::R).at("idle")[0][0].flip, 2.0f);
}

TEST_F(Sampling, ARepeatedDirectionMergesItsClipsAndARepeatedClipKeepsTheFirst) {
  LoadFile({3, {}, {{4, {Walk("idle", 2)}}, {64, {Walk("idle", 1)}}, {4, {Walk("run", 3), Walk("idle", 7)}}}});
  ASSERT_EQ(seq.clips->size(), 2u);
  EXPECT_EQ(seq.clips->at(Direction::R).size(), 2u);
  EXPECT_FLOAT_EQ(seq.getlength(Direction::R, "idle"), 0.2f);
  EXPECT_FLOAT_EQ(seq.getlength(Direction::R, "run"), 0.3f);
  EXPECT_FLOAT_EQ(seq.getlength(Direction::L, "idle"), 0.1f);
}

TEST_F(Sampling, ARefusedOrMissingFileLeavesAnEmptyTableThatReportsTheEnd) {
  engine::LogCapture log;
  std::vector<uint8_t> cut = WriteSequenceClipFile({2, {}, {{4, {Walk("idle", 2)}}}});
  cut.resize(cut.size() - 3);
  seq.Load(cut, "cut", nullptr, false);
  EXPECT_TRUE(LoggedAsError(log, "SequenceAnimation: clip file cut refused: placement cut short"));
  ASSERT_TRUE(seq.clips);
  EXPECT_TRUE(seq.clips->empty());
  EXPECT_TRUE(seq.sampleanimation(0, Direction::R, "idle", kWhite, 0));

  SequenceAnimation missing;
  missing.Load("no_such_clip_file", nullptr, false);
  EXPECT_TRUE(LoggedAsError(log, "SequenceAnimation: no clip file spriteanimations/no_such_clip_file"));
  EXPECT_TRUE(missing.sampleanimation(0, Direction::R, "idle", kWhite, 0));
}

TEST_F(Sampling, AnInstanceCarriesPlacementScaleAndDepthFactor) {
  ClipFileClip c{"idle", {{{3, "test_hero", 50, 20, false}}}};
  LoadFile({3, {}, {{4, {c}}}});
  seq.position = {2, 0.5f, 7};
  seq.scaleX = 1.5f;
  seq.scaleY = 0.5f;
  seq.currentBasetLayer = 2;
  SpriteMeshRenderer::Clear();
  seq.sampleanimation(0, Direction::R, "idle", kWhite, 0);
  ASSERT_EQ(SpriteMeshRenderer::renderLst().size(), 1u);
  const engine::Matrix4x4& m = SpriteMeshRenderer::renderLst().begin()->second.positions()[0];
  EXPECT_FLOAT_EQ(m(0, 1), 0.5f);
  EXPECT_FLOAT_EQ(m(1, 1), -(20 * yunit));
  EXPECT_FLOAT_EQ(m(2, 1), 2.0f);
  EXPECT_FLOAT_EQ(m(0, 2), 1.5f);
  EXPECT_FLOAT_EQ(m(2, 2), 0.5f);
  const float factor = -(3 * 0.01f + 2 * 0.5f);
  EXPECT_FLOAT_EQ(m(2, 3), 7 + factor * 0.001f);
  // Any other batch set is the UI's.
  SpriteMeshRenderer::Clear();
  seq.sampleanimation(0, Direction::R, "idle", kWhite, 1);
  EXPECT_TRUE(SpriteMeshRenderer::renderLst().empty());
  EXPECT_EQ(SpriteMeshRenderer::renderUILst().size(), 1u);
  // A placement whose layer with the base is negative is skipped.
  seq.currentBasetLayer = -4;
  SpriteMeshRenderer::Clear();
  seq.sampleanimation(0, Direction::R, "idle", kWhite, 0);
  EXPECT_TRUE(SpriteMeshRenderer::renderLst().empty());
}

// The view: x from -5 to 5 on the ground, z from 0 (near) to 10 (far); the camera looks
// forward and down at 45 degrees, so a point at height h lands h further on the ground.
TEST_F(Sampling, PlacementsOutsideTheViewOnTheGroundAreSkipped) {
  ClipFileClip c{"idle", {{{0, "test_hero", 0, 0, false}}}};  // 0.64 wide, 1.36 tall, pivot bottom-centre
  LoadFile({3, {}, {{4, {c}}}});
  const float h = 48 * yunit * 2;
  SpriteView view;
  view.corners = {engine::Vector3(-5, 0, 10), engine::Vector3(5, 0, 10), engine::Vector3(5, 0, 0),
                  engine::Vector3(-5, 0, 0)};
  view.forward = engine::Vector3(0, -1, 1).normalized();
  SequenceAnimation::setView(view);
  struct Case {
    const char* what;
    engine::Vector3 feet;
    float scaleY;
    bool drawn;
  };
  const Case cases[] = {
      {"in the middle", {0, 0, 5}, 1, true},
      {"feet just beyond the far edge", {0, 0, 10.01f}, 1, false},
      {"feet on the far edge", {0, 0, 10}, 1, true},
      {"left end past the right edge", {5.33f, 0, 5}, 1, false},
      {"left end inside the right edge", {5.31f, 0, 5}, 1, true},
      {"right end past the left edge", {-5.33f, 0, 5}, 1, false},
      {"short sprite below the near edge", {0, 0, -h - 0.05f}, 1, false},
      {"top lands inside the near edge", {0, 0, -h + 0.05f}, 1, true},
      {"tall sprite far below the near edge", {0, 0, -2 * h + 0.05f}, 2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SpriteMeshRenderer::Clear();
    seq.position = k.feet;
    seq.scaleX = 1;
    seq.scaleY = k.scaleY;
    seq.sampleanimation(0, Direction::R, "idle", kWhite, 0);
    EXPECT_EQ(!SpriteMeshRenderer::renderLst().empty(), k.drawn);
  }
}

TEST_F(Sampling, AClonesSharesTheTableAndCopiesOnlyClipAndClock) {
  LoadFile({3, {}, {{4, {Walk("run", 5)}}}});
  seq.currentclip = "run";
  seq.time = 0.3f;
  seq.position = {1, 2, 3};
  seq.currentBasetLayer = 2;
  std::unique_ptr<SequenceAnimation> c = seq.clone();
  EXPECT_EQ(c->clips, seq.clips);
  EXPECT_EQ(c->currentclip, "run");
  EXPECT_FLOAT_EQ(c->time, 0.3f);
  EXPECT_EQ(c->position, engine::Vector3(0, 0, 0));
  EXPECT_EQ(c->scaleX, 0.0f);
  EXPECT_EQ(c->currentBasetLayer, 0);
}

// A user remembers its last clip lookup; the answer must follow a clip, facing or table that
// changes under it, including a table loaded anew in place of the first.
TEST_F(Sampling, TheDrawnFrameFollowsEveryChangeOfClipFacingAndTable) {
  LoadFile({3, {}, {{4, {Walk("run", 5), Walk("idle", 2)}}, {64, {Walk("run", 1)}}}});
  seq.position = {0, 0, 0};
  auto drawnAt = [&](float t, Direction d, const char* clip) {
    SpriteMeshRenderer::Clear();
    seq.sampleanimation(t, d, clip, kWhite, 0);
    return Drawn();
  };
  EXPECT_EQ(drawnAt(0.35f, Direction::R, "run"), std::vector<float>{3.0f});
  EXPECT_EQ(drawnAt(0.35f, Direction::R, "idle"), std::vector<float>{1.0f});  // its last frame
  EXPECT_EQ(drawnAt(0.35f, Direction::L, "run"), std::vector<float>{0.0f});
  EXPECT_TRUE(drawnAt(0.0f, Direction::L, "idle").empty());
  std::string clip = "run";
  EXPECT_EQ(drawnAt(0.15f, Direction::R, clip.c_str()), std::vector<float>{1.0f});
  clip = "idl";  // the same storage, another name
  EXPECT_TRUE(drawnAt(0.15f, Direction::R, clip.c_str()).empty());

  // A new table in place of the first: "run" has other frames now.
  SequenceClipFile other{3, {}, {{4, {Walk("run", 2)}}}};
  for (auto& frame : other.blocks[0].clips[0].frames) frame[0].x += 1000;
  LoadFile(other);
  EXPECT_EQ(drawnAt(0.15f, Direction::R, "run"), std::vector<float>{11.0f});
  seq.clips.reset();
  EXPECT_TRUE(drawnAt(0.15f, Direction::R, "run").empty());
}

}  // namespace
