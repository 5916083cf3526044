// The pool of floating damage numbers on the shipped layout: which child a kind shows, the
// second a number stays, and the pool taking it back.

#include <gtest/gtest.h>

#include <filesystem>

#include "actors/DamageHud.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"
#include "tests/actors/FakeActorStage.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

struct DamageNumbers : ::testing::Test {
  engine::Engine eng{{.resourcesRoot = "resources"}};
  GameObject* uiroot = nullptr;
  GameObject* hud = nullptr;

  void SetUp() override {
    engine::ui::registerUiComponents(eng.scene.registry());
    uiroot = eng.scene.CreateObject("uiroot");
    hud = eng.scene.CreateObject("hud", uiroot);
  }
  static std::string labelText(GameObject* number, const char* child) {
    GameObject* l = number->Find(std::string(child) + "/Label");
    return l ? l->GetComponent<engine::ui::Label>()->text() : "";
  }
  GameObject* onlyActive() {
    GameObject* found = nullptr;
    for (const auto& c : hud->children()) {
      if (!c->activeSelf()) continue;
      EXPECT_EQ(found, nullptr) << "more than one number shown";
      found = c.get();
    }
    return found;
  }
};

TEST_F(DamageNumbers, EachKindShowsOneChildWithItsTextAndColour) {
  DamageHudPool pool(eng.resources, eng.scene, hud);
  ASSERT_TRUE(pool.hudPool);
  EXPECT_EQ(pool.hudPool->idleCount(), DamageHudPool::kCapacity);  // made up front
  struct Case {
    EDamageFxType kind;
    const char* text;
    Color color;
  };
  const Case cases[] = {{EDamageFxType::Normal, "12", {1, 1, 1, 1}},
                        {EDamageFxType::Critical1, "12K", {1, 0.65f, 0, 1}},
                        {EDamageFxType::Critical2, "3M", {1, 0, 0, 1}},
                        {EDamageFxType::Death, "", {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    for (const auto& child : hud->children()) child->SetActive(false);
    pool.show({1, 0.5f, 2}, c.kind, c.text, c.color);
    GameObject* n = onlyActive();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->parent(), hud);
    EXPECT_EQ(n->transform()->position(), Vector3(1, 0.5f, 2));
    EXPECT_EQ(n->transform()->localScale, Vector3::one());
    EXPECT_EQ(n->GetComponent<damagehud>()->from, Vector3(1, 0.5f, 2));
    const char* names[] = {"00", "01", "02", "03"};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(names[i]);
      ASSERT_NE(n->Find(names[i]), nullptr);
      EXPECT_EQ(n->Find(names[i])->activeSelf(), i == static_cast<int>(c.kind));
    }
    if (c.kind != EDamageFxType::Death) {
      const char* child = names[static_cast<int>(c.kind)];
      EXPECT_EQ(labelText(n, child), c.text);
      EXPECT_EQ(n->Find(std::string(child) + "/Label")->GetComponent<engine::ui::Label>()->color(), c.color);
    }
  }
}

// Shown for a second, placed 20 units toward the viewer from where it was spawned, then
// back in the pool (inactive) on the next frame, and taken again by the next number.
TEST_F(DamageNumbers, BackInThePoolAfterOneSecond) {
  DamageHudPool pool(eng.resources, eng.scene, hud);
  hud->transform()->localRotation = engine::Quaternion::Euler({30, 0, 0});
  pool.show({4, 1, 0}, EDamageFxType::Normal, "7", {1, 1, 1, 1});
  GameObject* n = onlyActive();
  ASSERT_NE(n, nullptr);
  const size_t idle = pool.hudPool->idleCount();
  auto* d = n->GetComponent<damagehud>();
  for (int frame = 1; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    eng.runFrame(0.25f);
    EXPECT_TRUE(n->activeSelf());
    EXPECT_FLOAT_EQ(d->time, 0.25f * frame);
    const Vector3 want = Vector3(4, 1, 0) - n->transform()->forward() * 20.0f;
    EXPECT_NEAR((n->transform()->position() - want).magnitude(), 0.0f, 1e-4f);
  }
  eng.runFrame(0.25f);
  EXPECT_FALSE(n->activeSelf());
  EXPECT_EQ(pool.hudPool->idleCount(), idle + 1);
  EXPECT_FALSE(pool.giveBack(n));  // a second return is caught

  pool.show({0, 0, 0}, EDamageFxType::Normal, "8", {1, 1, 1, 1});
  EXPECT_EQ(onlyActive(), n);  // the last one given back is taken first
  EXPECT_FLOAT_EQ(d->time, 0.0f);
  EXPECT_EQ(labelText(n, "00"), "8");
}

// The screens' "hud" node carries its canvas's pixel scale (about 1/192 of a world unit);
// a number keeps a world scale of one under it, or it shrinks out of sight.
TEST_F(DamageNumbers, ANumberKeepsAWorldScaleOfOneUnderAScaledHud) {
  struct Case {
    const char* name;
    Vector3 scale;
  };
  const Case cases[] = {{"the screens' canvas scale", {1.0f / 192, 1.0f / 192, 1.0f / 192}},
                        {"uneven", {2, 0.5f, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uiroot->transform()->localScale = c.scale;
    DamageHudPool pool(eng.resources, eng.scene, hud);
    pool.show({1, 0.5f, 2}, EDamageFxType::Normal, "9", {1, 1, 1, 1});
    GameObject* n = onlyActive();
    ASSERT_NE(n, nullptr);
    const Vector3 world = n->transform()->lossyScale();
    EXPECT_NEAR(world.x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 1.0f, 1e-4f);
    EXPECT_NEAR(world.z, 1.0f, 1e-4f);
    EXPECT_NEAR((n->transform()->position() - Vector3(1, 0.5f, 2)).magnitude(), 0.0f, 1e-4f);
    for (const auto& child : hud->children()) child->SetActive(false);
  }
}

TEST_F(DamageNumbers, MoreThanTheCapacityAtOnceMakesMore) {
  DamageHudPool pool(eng.resources, eng.scene, hud);
  for (int i = 0; i < 12; ++i) pool.show({0, 0, 0}, EDamageFxType::Normal, "1", {1, 1, 1, 1});
  EXPECT_EQ(hud->childCount(), 12);
  EXPECT_EQ(pool.hudPool->activeCount(), 12u);
  EXPECT_EQ(pool.hudPool->idleCount(), 0u);
}

// From the hit to the layout: option 38 and a DNA critical both land, so the number is four
// times the raised damage, in red, on child "02".
TEST_F(DamageNumbers, StackedCriticalsShowTheSecondCriticalChild) {
  struct ForwardingStage : actortest::FakeActorStage {
    DamageHudPool* pool = nullptr;
    void showDamageNumber(Vector3 at, EDamageFxType kind, std::string_view text, Color color) override {
      pool->show(at, kind, text, color);
    }
  } stage;
  DamageHudPool pool(eng.resources, eng.scene, hud);
  stage.pool = &pool;
  stage.addRow(2001).Pelvis = 0.5f;
  stage.options[ItemOption::DamageUp] = {0.5f, 0, 0};
  stage.options[ItemOption::Critical] = {0.3f, 0, 0};
  stage.critical = 0.2f;
  stage.randoms = {0.1f, 0.1f};
  stage.attackOfPlayer = 8.0f;
  actortest::CountingActor monster;
  monster.attach(stage);
  ASSERT_TRUE(monster.init(Vector3(2, 0, 1), 2001, "idle", Direction::L));
  monster.OnDamage(10.0f, std::nullopt, Color{1, 1, 1, 1}, 0, true);  // 10 x 1.5 x 2 x 2

  GameObject* n = onlyActive();
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->Find("00")->activeSelf());
  EXPECT_FALSE(n->Find("01")->activeSelf());
  EXPECT_TRUE(n->Find("02")->activeSelf());
  EXPECT_FALSE(n->Find("03")->activeSelf());
  EXPECT_EQ(labelText(n, "02"), "60");
  EXPECT_EQ(n->Find("02/Label")->GetComponent<engine::ui::Label>()->color(),
            (Color{1, 0, 0, 1}));  // 60 >= 7 x 8
  EXPECT_EQ(n->transform()->position(), Vector3(2, 0.5f, 1));
}

// A missing layout or hud node is logged by name and shows nothing; a number whose pool
// went away removes itself when its second is up.
TEST_F(DamageNumbers, MissingPiecesShowNothing) {
  {
    engine::LogCapture log;
    const auto empty = std::filesystem::temp_directory_path() / "damage_numbers_empty";
    std::filesystem::create_directories(empty);
    engine::Engine bare({.resourcesRoot = empty});
    GameObject* h = bare.scene.CreateObject("hud");
    DamageHudPool pool(bare.resources, bare.scene, h);
    pool.show({0, 0, 0}, EDamageFxType::Normal, "1", {1, 1, 1, 1});
    EXPECT_EQ(h->childCount(), 0);
    EXPECT_TRUE(log.contains("layout \"ui/prefab/Ingame_Effect\" is missing"));
  }
  {
    engine::LogCapture log;
    DamageHudPool pool(eng.resources, eng.scene, nullptr);
    pool.show({0, 0, 0}, EDamageFxType::Normal, "1", {1, 1, 1, 1});
    EXPECT_TRUE(log.contains("no \"hud\" node"));
  }
  GameObject* n = nullptr;
  {
    DamageHudPool pool(eng.resources, eng.scene, hud);
    pool.show({0, 0, 0}, EDamageFxType::Normal, "1", {1, 1, 1, 1});
    n = onlyActive();
  }
  ASSERT_NE(n, nullptr);
  engine::Handle<GameObject> h(n);
  eng.runFrames(6, 0.25f);
  EXPECT_TRUE(h.gone());
}

}  // namespace
