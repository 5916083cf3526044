// The wave generator's ground over the shipped map pieces: a top piece, a warp to another
// ground, the ground's objects and clips, and no ground at all.
#include <gtest/gtest.h>

#include "engine/anim/TransformClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "stage/MapWaveGround.h"

namespace {

// The corners run round a rectangle on y 0, 20 wide in x (-10 to 10) and 25 deep in z (-5 to 20).
const ViewCorners kView{{{-10, 0, 20}, {10, 0, 20}, {10, 0, -5}, {-10, 0, -5}}};

TEST(MapWaveGround, ATopPieceAndAWarpChangeTheSessionsGroundAndTheRigsLimits) {
  engine::Engine eng({.resourcesRoot = "resources"});
  CameraLimits limits;
  std::unique_ptr<map> world = std::make_unique<map>(eng, "map_01", &limits);
  // The ground works on this very world pointer: after the warp below, world itself holds the new
  // map, so it must outlive ground.
  MapWaveGround ground(eng, world, &limits, [] { return kView; });
  ASSERT_TRUE(world->loaded());
  EXPECT_EQ(ground.width(), world->width);
  EXPECT_GT(ground.width(), 0.0f);
  EXPECT_EQ(ground.topPieceHeight(), 0.0f);
  EXPECT_FALSE(ground.objects().empty());
  EXPECT_EQ(ground.objects()[0], world->baseObject.get());

  ground.addTopPiece("map_top");
  ASSERT_TRUE(world->topslotmap);
  EXPECT_GT(ground.topPieceHeight(), 0.0f);
  EXPECT_EQ(ground.topPieceHeight(), world->topslotmap->height);
  EXPECT_TRUE(limits.isTopLimit);

  // Kept only to compare addresses. The warp replaces the map that world owns, so this pointer
  // must not be dereferenced afterwards.
  const map* before = world.get();
  ground.warp("map_03");
  ASSERT_TRUE(world);
  EXPECT_NE(world.get(), before);
  EXPECT_TRUE(world->loaded());
  EXPECT_FALSE(limits.isTopLimit) << "the old ground's cap went with it";
  EXPECT_EQ(ground.topPieceHeight(), 0.0f);
  EXPECT_EQ(ground.width(), world->width);
}

TEST(MapWaveGround, ClipsComeFromTheGroundsAnimationFolder) {
  engine::Engine eng({.resourcesRoot = "resources"});
  std::unique_ptr<map> world;
  // Clip lookup needs neither a loaded map, camera limits nor a view callback, so all three are
  // left empty here.
  MapWaveGround ground(eng, world, nullptr, {});
  EXPECT_NE(ground.clip("gate_open"), nullptr);
  engine::LogCapture log;
  EXPECT_EQ(ground.clip("no_such_clip"), nullptr);
}

TEST(MapWaveGround, WithoutAGroundNothingIsLaidUntilAWarpLoadsOne) {
  engine::Engine eng({.resourcesRoot = "resources"});
  std::unique_ptr<map> world;
  MapWaveGround ground(eng, world, nullptr, {});
  EXPECT_EQ(ground.width(), 0.0f);
  EXPECT_TRUE(ground.objects().empty());
  engine::LogCapture log;
  // With no map to sit on, the piece is refused: its resource path is logged and world stays null.
  // A later warp still works from that state.
  ground.addTopPiece("map_top");
  EXPECT_TRUE(log.contains("map/map_top"));
  EXPECT_FALSE(world);
  ground.warp("map_02");
  ASSERT_TRUE(world);
  EXPECT_TRUE(world->loaded());
}

}  // namespace
