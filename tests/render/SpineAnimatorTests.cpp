// The skeletal renderer on the sample skeleton: track rules, the lag of one frame's delta,
// skins combined, mirroring and scale, and release from inside an event.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/skeleton/SkeletonData.h"
#include "core/tables/SpriteSheet.h"
#include "engine/render/Texture.h"
#include "render/SpineAnimator.h"

namespace {

const ActorColors kColors{1, 0.5f, 0.25f, 1, 0.1f, 0.2f, 0.3f, 0.4f};

class Skeletal : public ::testing::Test {
 protected:
  Skeletal() : eng({.resourcesRoot = "resources"}) {
    spine = std::make_unique<SpineAnimator>(eng);
    spine->loadAnimations(0, "characters/sample/sample", nullptr, false);
  }

  // The track time of track 0 after one sample.
  float TrackTime(int track = 0) const { return spine->state()->current(track)->trackTime; }

  engine::Engine eng;
  std::unique_ptr<SpineAnimator> spine;
};

TEST_F(Skeletal, LoadsWithIdleLoopingInManualUpdateAndStretchedUp) {
  ASSERT_TRUE(spine->skeletonAnimation());
  EXPECT_EQ(spine->getClipName(0), "idle");
  EXPECT_TRUE(spine->state()->current(0)->loop);
  EXPECT_EQ(spine->skeletonAnimation()->updateMode, engine::SkeletonAnimation::UpdateMode::Manual);
  EXPECT_TRUE(spine->skeletonAnimation()->meshSettings.normalsAndTangents);
  EXPECT_EQ(spine->GetTransform()->localScale, engine::Vector3(1, 1.414213f, 1));
  EXPECT_TRUE(spine->isSkeletal());
  // The engine never advances it on its own.
  eng.scene.frame();
  EXPECT_EQ(TrackTime(), 0.0f);
}

TEST_F(Skeletal, EachSampleAdvancesByTheDeltaOfTheFrameBefore) {
  const float deltas[] = {0.016f, 0.020f, 0.0f, 0.030f};
  const float seen[] = {0.0f, 0.016f, 0.036f, 0.036f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    spine->SampleAnimation(kColors);
    EXPECT_FLOAT_EQ(TrackTime(), seen[i]);
    spine->addDelta(deltas[i]);
  }
  EXPECT_FLOAT_EQ(spine->getTime(3), 0.066f);
  // setTime is the base's: the clock restarts only when a clip starts.
  spine->setTime(5.0f);
  spine->setTime(0, 5.0f);
  EXPECT_FLOAT_EQ(spine->getTime(0), 0.066f);
}

TEST_F(Skeletal, AnActionRunningIsNotRestartedAndAnUnknownOneChangesNothing) {
  spine->addDelta(0.2f);
  spine->setClipname("attack");
  EXPECT_EQ(spine->getClipName(0), "attack");
  EXPECT_FALSE(spine->state()->current(0)->loop);
  EXPECT_EQ(spine->getTime(0), 0.0f);
  spine->addDelta(0.1f);
  spine->SampleAnimation(kColors);
  spine->setClipname("attack");  // still running: kept
  EXPECT_FLOAT_EQ(TrackTime(), 0.1f);
  EXPECT_FLOAT_EQ(spine->getTime(0), 0.1f);
  spine->addDelta(0.5f);
  spine->SampleAnimation(kColors);
  EXPECT_TRUE(spine->isEnd(0));
  spine->setClipname("attack");  // completed: starts again
  EXPECT_EQ(TrackTime(), 0.0f);
  EXPECT_EQ(spine->getTime(0), 0.0f);

  spine->addDelta(0.25f);
  spine->setClipname("no_such_clip");
  EXPECT_EQ(spine->clipname, "no_such_clip");
  EXPECT_EQ(spine->getClipName(0), "attack");
  EXPECT_FLOAT_EQ(spine->getTime(0), 0.25f);
}

TEST_F(Skeletal, OverlayTracksPlayEmptyAndReportTheirEnd) {
  EXPECT_TRUE(spine->isEnd(1));
  EXPECT_EQ(spine->getClipName(1), "");
  spine->addDelta(0.3f);
  spine->setClipLayer("wave", 2, true);
  EXPECT_EQ(spine->getTime(0), 0.0f);
  EXPECT_EQ(spine->getClipName(2), "wave");
  EXPECT_FALSE(spine->isEnd(2));
  spine->addDelta(1.0f);
  spine->SampleAnimation(kColors);
  spine->SampleAnimation(kColors);
  EXPECT_TRUE(spine->isEnd(2));  // a loop counts as ended from its first pass on
  EXPECT_EQ(spine->getClipName(2), "wave");
  spine->setClipLayer("", 2, false);
  EXPECT_TRUE(spine->isEnd(2));
  EXPECT_EQ(spine->getClipName(2), "");
  spine->setClipLayer("attack", 7, false);  // no such track: logged, nothing changes
  EXPECT_EQ(spine->getClipName(0), "idle");
}

TEST_F(Skeletal, GetSkinStartsFromDefaultAndLaterNamedSkinsWin) {
  const auto& data = spine->skeleton()->data();
  const int weapon = data->findSlot("weapon");
  const int head = data->findSlot("head");
  ASSERT_GE(weapon, 0);
  auto attachment = [&](const char* skin) { return data->findSkin(skin)->GetAttachment(weapon, "weapon"); };
  struct Case {
    std::vector<std::string> names;
    std::shared_ptr<const engine::RegionAttachment> weapon;
  };
  const Case cases[] = {
      {{}, nullptr},
      {{"sword"}, attachment("sword")},
      {{"sword", "axe"}, attachment("axe")},
      {{"axe", "sword"}, attachment("sword")},
      {{"no_such_skin", "axe"}, attachment("axe")},
      {{"axe", "no_such_skin"}, attachment("axe")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    std::shared_ptr<engine::Skin> skin = spine->GetSkin(c.names);
    EXPECT_EQ(skin->name(), "newSkin");
    EXPECT_EQ(skin->GetAttachment(weapon, "weapon"), c.weapon);
    EXPECT_EQ(skin->GetAttachment(head, "head"), data->defaultSkin()->GetAttachment(head, "head"));
  }
  spine->SetSkin(spine->GetSkin({"axe"}));
  EXPECT_EQ(spine->skeleton()->FindSlot("weapon")->attachment(), attachment("axe"));
}

TEST_F(Skeletal, FacingLeftMirrorsTheScaleAtTheNextSample) {
  spine->setScale(2, 1.5f);
  EXPECT_EQ(spine->GetTransform()->localScale, engine::Vector3(2, 1.414213f * 1.5f, 1));
  spine->setDirection(Direction::L);
  EXPECT_EQ(spine->getDirection(), Direction::L);
  spine->SampleAnimation(kColors);
  EXPECT_FLOAT_EQ(spine->GetTransform()->localScale.x, -2.0f);
  spine->setDirection(Direction::R);
  EXPECT_FLOAT_EQ(spine->GetTransform()->localScale.x, -2.0f);
  spine->SampleAnimation(kColors);
  EXPECT_FLOAT_EQ(spine->GetTransform()->localScale.x, 2.0f);
  // The per-frame scale calls do nothing on a skeleton.
  spine->setScaleX(9);
  spine->setScaleY(9);
  EXPECT_FLOAT_EQ(spine->GetTransform()->localScale.x, 2.0f);
}

TEST_F(Skeletal, ColoursGoToTheRenderersBlockAndPositionToTheObject) {
  spine->setPosition({3, 1, 4});
  spine->setRotation(engine::Quaternion::Euler(30, 0, 0), 0);
  EXPECT_FALSE(spine->SampleAnimation(kColors));
  EXPECT_EQ(spine->GetTransform()->position(), engine::Vector3(3, 1, 4));
  const engine::MaterialPropertyBlock& block = spine->skeletonAnimation()->meshRenderer()->propertyBlock();
  EXPECT_EQ(block.properties.GetColor("_Color"), engine::Color(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(block.properties.GetColor("_OverLayColor"), engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(Skeletal, AWeaponAttachmentSetAtRunTimeSurvivesASkinChange) {
  auto sword = std::make_shared<engine::RegionAttachment>();
  sword->name = "custom";
  EXPECT_TRUE(spine->setRegionAttachment("weapon", sword));
  EXPECT_FALSE(spine->setRegionAttachment("no_such_slot", sword));
  spine->SetSkin(spine->GetSkin({"axe"}));
  EXPECT_EQ(spine->skeleton()->FindSlot("weapon")->attachment(), sword);
}

// Callers holding the actor renderer interface reach the same tracks.
TEST_F(Skeletal, TheInterfacesTrackCallPlaysOnThatTrack) {
  ActorRenderer& r = *spine;
  r.setClipLayer(2, "run", true);
  EXPECT_EQ(spine->getClipName(2), "run");
  EXPECT_TRUE(spine->state()->current(2)->loop);
  r.setClipLayer(2, "", false);
  EXPECT_EQ(spine->getClipName(2), "");
}

// A sheet sprite in the weapon slot: its own part of the sheet, drawn with the skeleton's
// material over that sheet (one copy per material name), placed where the slot's picture was.
TEST_F(Skeletal, ASheetSpriteTakesTheSlotWithTheSheetMaterialWhereTheOldPictureSat) {
  spine->SetSkin(spine->GetSkin({"axe"}));
  const std::shared_ptr<const engine::RegionAttachment> axe = spine->skeleton()->FindSlot("weapon")->attachment();
  ASSERT_TRUE(axe);
  SpriteInfo shotgun{.name = "weapon_shotgun", .sheet = "weapon/weapons", .rect = {64, 0, 64, 32}, .pivot = {0.5f, 0.25f}};
  ASSERT_TRUE(spine->setSlotSprite("weapon", shotgun, "weapon/weapons"));
  const std::shared_ptr<const engine::RegionAttachment> a = spine->skeleton()->FindSlot("weapon")->attachment();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "weapon_shotgun");
  EXPECT_EQ(a->region.uvMin, engine::Vector2(0.25f, 0.0f));  // the sheet is 256 by 64
  EXPECT_EQ(a->region.uvMax, engine::Vector2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(a->width, 0.64f);
  EXPECT_FLOAT_EQ(a->height, 0.32f);
  EXPECT_EQ(a->pivot, engine::Vector2(0.5f, 0.25f));
  EXPECT_EQ(a->x, axe->x);
  EXPECT_EQ(a->y, axe->y);
  EXPECT_EQ(a->rotation, axe->rotation);
  ASSERT_TRUE(a->material);
  EXPECT_EQ(a->material->name, "weapon/weapons");
  EXPECT_NE(a->material, spine->skeleton()->data()->material);
  EXPECT_EQ(a->material->shader, spine->skeleton()->data()->material->shader);
  EXPECT_EQ(a->material->properties.GetTexture("_BaseMap"), a->region.texture);
  ASSERT_TRUE(a->region.texture);
  EXPECT_EQ(a->region.texture->width(), 256);

  SpriteInfo revolver{.name = "weapon_revolver", .sheet = "weapon/weapons", .rect = {0, 0, 64, 64}};
  ASSERT_TRUE(spine->setSlotSprite("weapon", revolver, "weapon/weapons"));
  EXPECT_EQ(spine->skeleton()->FindSlot("weapon")->attachment()->material, a->material);
}

TEST_F(Skeletal, ASheetSpriteWithoutSlotOrImageLeavesTheSlotAsItWas) {
  SpriteInfo lost{.name = "weapon_lost", .sheet = "weapon/no_such_sheet", .rect = {0, 0, 8, 8}};
  SpriteInfo good{.name = "weapon_revolver", .sheet = "weapon/weapons", .rect = {0, 0, 64, 64}};
  spine->SetSkin(spine->GetSkin({"axe"}));
  const auto before = spine->skeleton()->FindSlot("weapon")->attachment();
  EXPECT_FALSE(spine->setSlotSprite("weapon", lost, "weapon/lost"));
  EXPECT_FALSE(spine->setSlotSprite("no_such_slot", good, "weapon/weapons"));
  EXPECT_EQ(spine->skeleton()->FindSlot("weapon")->attachment(), before);
  SpineAnimator bare(eng);  // never loaded: no skeleton
  EXPECT_FALSE(bare.setSlotSprite("weapon", good, "weapon/weapons"));
}

// The actor is released by a footstep: the object goes at the end of the frame, nothing of the
// freed renderer is touched, and the rest of the queued events are dropped.
TEST_F(Skeletal, ReleasingInsideAnEventIsSafeAndDeferredToTheFrameEnd) {
  spine->setClipLayer("run", 0, true);
  engine::GameObject* go = spine->gameObject();
  engine::Handle<engine::GameObject> handle(go);
  int heard = 0;
  spine->state()->AddListener([&](const engine::StateEvent& e) {
    ++heard;
    if (e.name() == "footstep") spine.reset();  // the actor and its renderer go
  });
  spine->addDelta(0.3f);
  spine->SampleAnimation(kColors);  // footsteps at 0 and 0.25 queued; the first releases
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(spine);
  EXPECT_TRUE(handle.gone());
  eng.scene.frame();  // freed here
}

TEST(SkeletalMissing, AMissingSkeletonIsLoggedAndEveryOperationIsSafe) {
  engine::LogCapture log;
  engine::Engine eng({.resourcesRoot = "resources"});
  SpineAnimator spine(eng);
  spine.loadAnimations(0, "Character/no_such_skeleton", nullptr, false);
  EXPECT_NE(spine.GetTransform(), nullptr);
  spine.setClipname("attack");
  spine.setClipLayer("spark", 1, true);
  EXPECT_TRUE(spine.isEnd(0));
  EXPECT_EQ(spine.getClipName(0), "");
  EXPECT_EQ(spine.GetSkin({"axe"})->size(), 0);
  EXPECT_FALSE(spine.SampleAnimation(kColors));
  EXPECT_EQ(spine.FindBone("control"), nullptr);
  bool said = false;
  for (const auto& l : log.lines()) said |= l.text.find("no skeleton at Character/no_such_skeleton") != std::string::npos;
  EXPECT_TRUE(said);
  spine.Release();
  EXPECT_EQ(spine.GetTransform(), nullptr);
}

}  // namespace

namespace {

// The shipped hero through the renderer interface: its run clip steps twice a pass, heard
// while the sample advances; a listener that releases the renderer stops the rest safely,
// the object going at the frame's end; a track has ended when empty or after a full pass.
class HeroSkeleton : public ::testing::Test {
 protected:
  HeroSkeleton() : eng({.resourcesRoot = "resources"}) {
    auto spine = std::make_unique<SpineAnimator>(eng);
    spine->loadAnimations(0, "Character/hero", nullptr, false);
    EXPECT_NE(spine->skeleton(), nullptr);
    hero = std::move(spine);
  }
  engine::Engine eng;
  std::unique_ptr<ActorRenderer> hero;
};

TEST_F(HeroSkeleton, RunStepsAreHeardWhileTheSampleAdvances) {
  std::vector<std::string> heard;
  hero->setEventListener([&](std::string_view name) { heard.emplace_back(name); });
  hero->setClipLayer(0, "run", true);
  struct Step {
    float delta;
    size_t steps;  // heard so far
  };
  // Keys at 0 and 0.25 of a 0.5 s loop; each sample shows the delta of the frame before.
  const Step steps[] = {{0.1f, 1}, {0.1f, 1}, {0.1f, 1}, {0.1f, 2}, {0.2f, 2}, {0.0f, 3}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    hero->SampleAnimation(kColors);
    hero->addDelta(steps[i].delta);
    EXPECT_EQ(heard.size(), steps[i].steps);
  }
  for (const std::string& h : heard) EXPECT_EQ(h, "footstep");
  hero->setEventListener(nullptr);
  hero->addDelta(0.5f);
  hero->SampleAnimation(kColors);
  EXPECT_EQ(heard.size(), 3u);  // no listener, nothing heard
}

TEST_F(HeroSkeleton, AListenerReleasingTheRendererStopsTheRestAtTheFrameEnd) {
  engine::Handle<engine::GameObject> object(static_cast<SpineAnimator&>(*hero).gameObject());
  int heard = 0;
  hero->setEventListener([&](std::string_view) {
    ++heard;
    hero.reset();  // the actor and its renderer go
  });
  hero->setClipLayer(0, "run", true);
  hero->addDelta(0.3f);
  hero->SampleAnimation(kColors);  // steps at 0 and 0.25: the first releases
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(hero);
  EXPECT_TRUE(object.gone());
  eng.scene.frame();
}

TEST_F(HeroSkeleton, ATrackHasEndedWhenEmptyOrAfterAFullPass) {
  struct Step {
    const char* name;
    const char* clip;  // nullptr: no change
    float delta;
    bool ended;
  };
  const Step steps[] = {{"empty", nullptr, 0.0f, true},
                        {"started", "attack", 0.0f, false},
                        {"partway", nullptr, 0.3f, false},
                        {"past its length", nullptr, 0.3f, true},
                        {"emptied", "", 0.0f, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.clip) hero->setClipLayer(1, s.clip, false);
    hero->addDelta(s.delta);
    hero->SampleAnimation(kColors);
    EXPECT_EQ(hero->trackEnded(1), s.ended);
  }
}

}  // namespace
