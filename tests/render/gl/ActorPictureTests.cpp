// Actors' renderers drawn headless on llvmpipe from the shipped content, compared with
// references: a sprite monster's frames facing both ways, the hero's skeleton with its weapon
// swapped, and sprites that cast shadows and stand in one.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonData.h"
#include "render/Avarta.h"
#include "render/AvartaBehavior.h"
#include "render/SpineAnimator.h"
#include "tests/render/gl/BatchPictureFixture.h"

namespace {

using namespace engine;
using namespace batch_pictures;

const ActorColors kPlain{1, 1, 1, 1, 0, 0, 0, 0};

class ActorPictures : public BatchPictures {
 protected:
  ActorPictures() { SequenceAnimation::clearView(); }
  ~ActorPictures() override { SequenceAnimation::clearView(); }
  Avarta::Cache cache;
};

// Top row facing R, bottom row facing L (the same sprites mirrored), frames 0 to 4 of "attack"
// from left to right: the yellow fist swings out and down each frame.
TEST_F(ActorPictures, AMonsterFacingRightAndLeftAtFramesZeroToFour) {
  MakeCamera({0, 1.15f, -7.0f}, {0, 0, 0});
  std::vector<std::unique_ptr<Avarta>> monsters;
  for (Direction facing : {Direction::R, Direction::L}) {
    for (int frame = 0; frame < 5; ++frame) {
      auto m = Avarta::fromCache(cache, "monster_slime", nullptr, "attack", facing);
      m->setClipname("attack");
      m->setDirection(facing);
      m->setTime(frame * 0.1f + 0.05f);
      m->setScaleX(1.6f);
      m->setScaleY(1.6f);
      m->setPosition({-2.0f + frame * 1.0f, facing == Direction::R ? 1.25f : -0.4f, 0});
      monsters.push_back(std::move(m));
    }
  }
  for (auto& m : monsters) {
    ASSERT_EQ(m->animations.size(), 1u);
    ASSERT_TRUE(m->animations[0]->clips && !m->animations[0]->clips->empty());
    auto& sprites = *m->animations[0]->clips;
    for (const auto& [dir, clips] : sprites)
      for (const auto& [name, frames] : clips)
        for (const auto& f : frames)
          for (const ImgLayer& p : f)
            if (SpriteData* d = SpritesPool::FindSpriteData(p.spritehash)) d->texture->filterMode = FilterMode::Point;
  }
  Frame([&] {
    for (auto& m : monsters) EXPECT_FALSE(m->SampleAnimation(kPlain));
  });
  EXPECT_EQ(renderer.stats().instances, 10);
  EXPECT_TRUE(Matches("monster_right_left_frames"));
}

std::shared_ptr<const RegionAttachment> Weapon(SpineAnimator& hero, const char* region, float rotation) {
  const auto& data = hero.skeleton()->data();
  const AtlasRegion* r = data->atlas->find(region);
  if (!r) std::abort();
  auto a = RegionAttachment::FromRegion(std::string("weapon_") + region, *r, data->pixelsPerUnit, data->material);
  a->rotation = rotation;
  a->y = -0.05f;
  return a;
}

// Two heroes in the same pose: the left one holds the short gear piece, the right one has had
// it swapped for a long bar, and faces left.
TEST_F(ActorPictures, TheHeroSkeletonWithItsWeaponSwapped) {
  MakeCamera({0, 0.8f, -3.4f}, {0, 0, 0});
  SpineAnimator left(eng), right(eng);
  for (SpineAnimator* h : {&left, &right}) {
    h->loadAnimations(0, "Character/hero", nullptr, false);
    ASSERT_TRUE(h->skeleton());
    h->setScale(1.0f, 1.0f);
  }
  left.setPosition({-0.6f, 0, 0});
  right.setPosition({0.6f, 0, 0});
  left.setDirection(Direction::R);
  right.setDirection(Direction::L);
  ASSERT_TRUE(left.setRegionAttachment("weapon", Weapon(left, "gear", 0)));
  ASSERT_TRUE(right.setRegionAttachment("weapon", Weapon(right, "gear", 0)));
  ASSERT_TRUE(right.setRegionAttachment("weapon", Weapon(right, "arm", 90)));
  Frame([&] {
    left.SampleAnimation(kPlain);
    right.SampleAnimation(kPlain);
  });
  EXPECT_EQ(right.skeleton()->FindSlot("weapon")->attachment()->name, "weapon_arm");
  EXPECT_TRUE(Matches("hero_weapon_swapped"));
}

// An awning overhead (above the view) shades the ground where the left monster stands, and
// its card with it; the right one stands in the light. Both cast their own shadows.
TEST_F(ActorPictures, SpritesCastShadowsAndOneStandsInAnAwningsShadow) {
  MakeCamera({0, 1.5f, -3.9f}, {20, 0, 0});
  AddGround(8);
  AddSun({40, -35, 0});
  GameObject* awning = eng.scene.CreateObject("awning");
  awning->transform()->localPosition = {0.3f, 2.0f, -1.6f};
  awning->transform()->localScale = {1.6f, 0.1f, 2.2f};
  auto* r = awning->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Cube();
  r->setSharedMaterial(Lit(Color(0.5f, 0.35f, 0.25f)));
  SpritesPool::LoadTexture("monster_slime_sheet");
  const SpriteData& slime = Used("monster_slime_R_idle_0");
  Frame([&] {
    SpriteMeshRenderer::insertSpriteData(slime, {-0.7f, 0, 0.3f, 2}, {0, 0}, 0, 1.5f, 1.5f, 0, kPlain);
    SpriteMeshRenderer::insertSpriteData(slime, {0.8f, 0, 0.3f, 1}, {0, 0}, 0, 1.5f, 1.5f, 0, kPlain);
  });
  EXPECT_TRUE(Matches("sprites_cast_and_receive_shadows"));
}

// Left: the slime's "run" frame 2 facing R and L through the batches. Right: the same frames
// through the clip preview, a child object per layer placed by the preview's transform. Both
// pairs stand on the lit ground and cast shadows; the preview's look the same way.
TEST_F(ActorPictures, TheClipPreviewDrawsTheFramesTheBatchesDraw) {
  MakeCamera({0, 2.2f, -8.5f}, {12, 0, 0});
  AddGround(12);
  AddSun({40, -35, 0});
  std::vector<std::unique_ptr<Avarta>> batched;
  std::vector<AvartaBehavior*> previews;
  float x = -2.1f;
  for (bool preview : {false, true}) {
    for (Direction facing : {Direction::R, Direction::L}) {
      if (!preview) {
        auto m = Avarta::fromCache(cache, "monster_slime", nullptr, "run", facing);
        m->setClipname("run");
        m->setDirection(facing);
        m->setTime(0.25f);
        m->setScaleX(1.5f);
        m->setScaleY(1.5f);
        m->setPosition({x, 0, 0});
        batched.push_back(std::move(m));
      } else {
        GameObject* go = eng.scene.CreateObject("preview");
        go->transform()->localPosition = {x, 0, 0};
        go->transform()->localScale = {1.5f, 1.5f, 1.5f};
        auto* p = go->AddComponent<AvartaBehavior>();
        p->filenames = {"monster_slime"};
        p->LoadAnimation();
        p->clipname = "run";
        p->currentdirection = facing;
        p->time = 0.25f;
        previews.push_back(p);
      }
      x += 1.4f;
    }
  }
  Frame([&] {
    for (auto& m : batched) EXPECT_FALSE(m->SampleAnimation(kPlain));
    for (AvartaBehavior* p : previews) EXPECT_FALSE(p->SampleAnimation());
  });
  for (AvartaBehavior* p : previews) EXPECT_EQ(p->layerSprites.size(), 1u);
  EXPECT_TRUE(Matches("clip_preview_beside_batches"));
}

}  // namespace
