// The sample skeleton loads by path with its atlas, once.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace {

TEST(SkeletonLoad, SampleLoadsByPathWithItsAtlasAndIsCached) {
  Resources res("resources");
  auto data = res.load<SkeletonData>("characters/sample/sample");
  ASSERT_TRUE(data);
  EXPECT_EQ(res.load<SkeletonData>("Characters/Sample/sample"), data);  // case-insensitive, cached
  ASSERT_TRUE(data->atlas && data->atlas->texture());
  EXPECT_EQ(data->atlas->texture()->width(), 128);
  for (const char* clip : {"idle", "run", "attack", "wave"}) EXPECT_TRUE(data->findAnimation(clip)) << clip;
  EXPECT_GE(data->findBone("control"), 0);

  Skeleton skeleton(data);
  ASSERT_TRUE(skeleton.FindSlot("torso")->attachment());
  const RegionAttachment& torso = *skeleton.FindSlot("torso")->attachment();
  EXPECT_FLOAT_EQ(torso.width, 1.0f);  // 32 px at 32 px per unit
  EXPECT_FLOAT_EQ(torso.height, 1.5f);
  EXPECT_FLOAT_EQ(torso.region.uvMax.y, 1.0f);  // top row of the image
  EXPECT_FLOAT_EQ(torso.region.uvMin.y, 1.0f - 48.0f / 128.0f);
  EXPECT_TRUE(torso.material);
  EXPECT_FALSE(skeleton.FindSlot("weapon")->attachment());  // weapons come with a skin
  EXPECT_TRUE(skeleton.SetSkin("sword"));
  EXPECT_EQ(skeleton.FindSlot("weapon")->attachment()->region.name, "sword");
}

TEST(SkeletonLoad, MissingOrBrokenFilesYieldNothingAndSaySo) {
  Resources res("resources");
  LogCapture log;
  EXPECT_FALSE(res.load<SkeletonData>("characters/sample/nobody"));
  EXPECT_TRUE(log.has(LogItem::ResourceMissing));
  // The atlas index is JSON too, but not a skeleton: no bones.
  EXPECT_FALSE(res.load<SkeletonData>("characters/sample/sample_atlas"));
  EXPECT_TRUE(log.contains("bones"));
}

TEST(SkeletonLoad, AtlasRegionPastTheImageEdgeIsClippedAndLogged) {
  auto image = std::make_shared<Texture2D>(64, 32);
  LogCapture log;
  auto atlas =
      TextureAtlas::fromJson(Json::parse(R"({"regions": {"inside": {"x": 0, "y": 0, "w": 32, "h": 16},
                                  "over": {"x": 48, "y": 16, "w": 32, "h": 32}}})"),
                             image);
  ASSERT_TRUE(atlas);
  const AtlasRegion* over = atlas->find("over");
  ASSERT_TRUE(over);
  EXPECT_FLOAT_EQ(over->width, 16);
  EXPECT_FLOAT_EQ(over->height, 16);
  EXPECT_FLOAT_EQ(over->uvMax.x, 1.0f);
  EXPECT_FLOAT_EQ(over->uvMin.y, 0.0f);
  EXPECT_TRUE(log.contains("outside"));
  const AtlasRegion* inside = atlas->find("inside");
  EXPECT_FLOAT_EQ(inside->uvMin.y, 0.5f);  // the top half of the image, as indexed from the top
  EXPECT_EQ(atlas->find("nothing"), nullptr);
}

}  // namespace
}  // namespace engine
