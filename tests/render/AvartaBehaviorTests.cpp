// The clip preview: placements go into one child per layer key (a second one on a key takes a
// hidden child or is skipped), the clock follows real time at fifteen frames a second, and the
// clip queries.

#include "render/AvartaBehavior.h"

#include <gtest/gtest.h>

#include "BatchFixture.h"
#include "render/SequenceClipFile.h"
#include "render/SpriteMeshes.h"

namespace {

class Preview : public BatchFixture {
 protected:
  Preview() {
    SequenceAnimation::clearView();
    go = eng.scene.CreateObject("preview");
    preview = go->AddComponent<AvartaBehavior>();
  }

  // Layer `layer` of the preview from bytes, linked to it as LoadAnimation links it.
  void LoadLayer(size_t layer, SequenceClipFile f) {
    f.version = 3;
    f.sheets = {"test_sprites"};
    auto seq = std::make_unique<SequenceAnimation>();
    seq->renderer = engine::Handle<AvartaBehavior>(preview);
    seq->Load(WriteSequenceClipFile(f), "preview", nullptr, false);
    preview->animations[layer] = std::move(seq);
  }

  static ClipFileClip Clip(const char* name, int frames) {
    ClipFileClip c{name, {}};
    for (int i = 0; i < frames; ++i) c.frames.push_back({{0, "test_hero", 10 * i, 0, false}});
    return c;
  }

  static const SpriteData* DataOf(const char* sprite) {
    std::shared_ptr<const Sprite> s;
    return SpritesPool::TryGetValue(sprite, s) ? SpritesPool::FindSpriteData(s->identity) : nullptr;
  }
  static std::shared_ptr<engine::Mesh> MeshOf(const char* sprite) {
    const SpriteData* d = DataOf(sprite);
    return d ? d->mesh : nullptr;
  }

  // Names of the children shown now.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const auto& [key, r] : preview->layerSprites)
      if (r.get() && r->enabled()) out.push_back(r->gameObject()->name());
    return out;
  }

  engine::GameObject* go = nullptr;
  AvartaBehavior* preview = nullptr;
};

TEST_F(Preview, ASecondPlacementOnAKeyTakesAHiddenChildOrIsSkipped) {
  // Frame 0: one placement on key 0 and one on key 1. Frame 1: two on key 0, one on key 1:
  // the second on key 0 finds no hidden child (both are shown by then) and is skipped.
  // Frame 2: two on key 0 only: the second takes key 1's child, hidden this frame.
  ClipFileClip c{"idle",
                 {{{0, "test_hero", 0, 0, false}, {1, "test_box", 50, 20, true}},
                  {{0, "test_hero", 0, 0, false}, {1, "test_box", 0, 0, false}, {0, "test_box", 7, 0, false}},
                  {{0, "test_hero", 0, 0, false}, {0, "test_box", 30, 10, true}}}};
  LoadLayer(0, {3, {}, {{4, {c}}}});
  preview->clipname = "idle";
  preview->currentdirection = Direction::R;
  struct Case {
    float time;
    std::vector<std::string> shown;
    const char* keyOneSprite;  // what key 1's child shows
    engine::Vector3 keyOneAt;
    float keyOneFlip;
  };
  const Case cases[] = {
      {0.0f, {"Layer-0", "Layer-1"}, "test_box", {0.5f, -20 * yunit, 0}, 1.0f},
      {0.1f, {"Layer-0", "Layer-1"}, "test_box", {0, 0, 0}, 2.0f},
      {0.2f, {"Layer-0", "Layer-1"}, "test_box", {0.3f, -10 * yunit, 0}, 1.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.time);
    preview->time = k.time;
    EXPECT_FALSE(preview->SampleAnimation());
    EXPECT_EQ(Shown(), k.shown);
    ASSERT_EQ(preview->layerSprites.size(), 2u);
    engine::MeshRenderer* one = preview->layerSprites[1].get();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->gameObject()->transform()->parent(), go->transform());
    EXPECT_EQ(one->mesh, MeshOf(k.keyOneSprite));
    const engine::Vector3 at = one->gameObject()->transform()->localPosition;
    EXPECT_NEAR(at.x, k.keyOneAt.x, 1e-6f);
    EXPECT_NEAR(at.y, k.keyOneAt.y, 1e-6f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_FLOAT_EQ(one->propertyBlock().properties.GetFloat("_flip"), k.keyOneFlip);
    EXPECT_FLOAT_EQ(one->propertyBlock().properties.GetFloat("_Factor"), -0.5f);
    EXPECT_FLOAT_EQ(one->sharedMaterial()->properties.GetFloat("_Cull"), k.keyOneFlip);
  }
  // The sprite's own material, which the batches draw with, is left as it was.
  const SpriteData* hero = DataOf("test_hero");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->material, nullptr);
  EXPECT_NE(hero->material->shader ? hero->material->shader->name : "", "SpritePreview");
  EXPECT_TRUE(SpriteMeshRenderer::renderLst().empty());  // nothing went to the batches
}

TEST_F(Preview, TheClockFollowsRealTimeAndRestartsAfterTheClipAtFifteenFramesASecond) {
  LoadLayer(0, {3, {}, {{4, {Clip("run", 30)}}}});
  preview->clipname = "run";
  preview->currentdirection = Direction::R;
  preview->isPlay = true;
  struct Case {
    int frames;  // of 0.25 s real time
    float time;
  };
  // 30 frames / 15 = 2 s: the clock passes 2 and restarts. A paused game clock does not stop it.
  eng.clock.timeScale = 0.0f;
  int run = 0;
  for (Case c : {Case{1, 0.25f}, Case{3, 1.0f}, Case{4, 2.0f}, Case{1, 0.0f}, Case{2, 0.5f}}) {
    SCOPED_TRACE(run += c.frames);
    eng.runFrames(c.frames, 0.25f);
    EXPECT_FLOAT_EQ(preview->time, c.time);
  }
  preview->isPlay = false;
  eng.runFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(preview->time, 0.5f);
}

TEST_F(Preview, ClipNamesAndLengthsOverLayersAndDirections) {
  LoadLayer(0, {3, {}, {{4, {Clip("run", 7), Clip("idle", 3)}}, {64, {Clip("attack", 2), Clip("run", 4)}}}});
  LoadLayer(2, {3, {}, {{4, {Clip("idle", 9)}}}});
  struct Case {
    const char* clip;
    float length;
  };
  const Case cases[] = {
      {"run", 0.46f},   // 7 / 15 rounded down; L's 4 frames are shorter
      {"idle", 0.6f},   // layer 2's 9 frames are longer than the first found
      {"attack", 0.13f},
      {"jump", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    EXPECT_NEAR(preview->GetClipLength(c.clip), c.length, 1e-6f);
  }
  EXPECT_EQ(preview->getAllClip(), (std::vector<std::string>{"idle", "run", "attack"}));
}

TEST_F(Preview, LoadingEmptiesTheChildrenAndAGonePreviewDrawsNothing) {
  engine::LogCapture log;
  LoadLayer(0, {3, {}, {{4, {Clip("idle", 1)}}}});
  preview->clipname = "idle";
  preview->currentdirection = Direction::R;
  preview->SampleAnimation();
  ASSERT_EQ(go->transform()->childCount(), 1);
  preview->filenames = {"monster_slime"};
  preview->LoadAnimation();
  EXPECT_EQ(go->transform()->childCount(), 0);
  EXPECT_TRUE(preview->layerSprites.empty());
  ASSERT_NE(preview->animations[0], nullptr);
  EXPECT_TRUE(preview->animations[0]->clips->count(Direction::R));
  preview->clipname = "run";
  preview->SampleAnimation();
  EXPECT_EQ(go->transform()->childCount(), 1);

  // A clone of a preview's clip set outlives the preview: it draws nowhere.
  std::unique_ptr<SequenceAnimation> orphan = preview->animations[0]->clone();
  eng.scene.Destroy(go);
  eng.runFrames(1, 0.1f);
  SpriteMeshRenderer::Clear();
  orphan->sampleanimation(0.0f, Direction::R, "run", {1, 1, 1, 1, 0, 0, 0, 0}, 0);
  EXPECT_TRUE(SpriteMeshRenderer::renderLst().empty());
}

}  // namespace
