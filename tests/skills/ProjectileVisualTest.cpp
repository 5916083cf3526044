// The projectile's visual from the effect pool: placed with the projectile, trails scaled by
// its range while it flies and restored exactly on release.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRenderHook.h"
#include "engine/particles/TrailRenderer.h"
#include "skills/EffectPool.h"
#include "skills/projectile.h"
#include "tests/skills/SkillFakes.h"
#include "tests/stage/TestUnits.h"

namespace {

using engine::Vector3;

// Each test gets its own resource folder and engine, so pooled visuals and their trail widths
// cannot pass from one test to another.
class ProjectileVisualTest : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "projectile-visual-XXXXXX").string();
    // `mkdtemp` writes the final name over the X characters, so it needs the string's writable
    // buffer.
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx");
    std::ofstream(root / "fx" / "streak.json") << R"({"name": "streak", "children": [
        {"name": "tail", "components": [{"type": "TrailRenderer", "widthMultiplier": 2}]}]})";
    return root;
  }

  ProjectileVisualTest() : root_(makeFolder()), eng_({.resourcesRoot = root_}), stage_(units_, &eng_.scene) {
    // The component types are registered before any visual is loaded, because the JSON names a
    // `TrailRenderer`.
    engine::registerParticleComponents(eng_.scene.registry());
    pool_ = eng_.scene.CreateObject("app")->AddComponent<EffectPool>();
    stage_.addRow(1, 1);
    owner_ = &stagetest::addActor(units_, Team::TEAM_B, {0, 0, 0});
  }
  ~ProjectileVisualTest() override {
    // The overload with an error code reports failure without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  projectile& shoot(const std::string& visual, float range) {
    auto made = std::make_unique<projectile>();
    made->filename = visual;
    made->attach(stage_);
    projectile& p = stage_.insertProjectile(std::move(made));
    // The range has to be in the row before `init`, which takes the shot's range from there.
    stage_.rows[1].impactsize = {range};
    p.init(0, owner_, nullptr, {1, 0, 2}, {0, 0, 1}, 1, 1);
    return p;
  }
  static engine::TrailRenderer* trailOf(engine::GameObject* g) {
    auto trails = g->GetComponentsInChildren<engine::TrailRenderer>(true);
    return trails.empty() ? nullptr : trails[0];
  }

  // Members are initialised in this order, and each relies on earlier ones: the engine on the
  // folder, the stage on the units and the engine's scene.
  std::filesystem::path root_;
  engine::Engine eng_;
  UnitManager units_;
  skilltest::TestSkills stage_;
  EffectPool* pool_ = nullptr;
  Actor* owner_ = nullptr;
};

TEST_F(ProjectileVisualTest, TrailWidthIsScaledWhileOutAndRestoredOnEveryRelease) {
  // Zero is the telling case: the width becomes 2 x 0 = 0, which no division by the range could
  // turn back into 2. The original has to be remembered.
  for (float range : {3.0f, 0.0f, 0.5f}) {
    SCOPED_TRACE(range);
    projectile& p = shoot("streak", range);
    // Release clears the shot's own link, so the visual is kept here to be inspected afterwards.
    engine::GameObject* visual = p.prefab.get();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->transform()->position(), Vector3(1, 0, 2));
    engine::TrailRenderer* trail = trailOf(visual);
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->widthMultiplier, 2.0f * range);

    p.setPosition({1, 0, 3});
    EXPECT_EQ(visual->transform()->position(), Vector3(1, 0, 3));
    p.release();
    EXPECT_EQ(trail->widthMultiplier, 2.0f) << "as it was, whatever the range";
    EXPECT_FALSE(visual->activeSelf());
    EXPECT_EQ(p.prefab.get(), nullptr);
    EXPECT_TRUE(p.beRelease);
    p.release();  // a second call gives nothing back again
    // One idle instance after each pass shows that the pool hands the same visual out again and
    // that the second release did not return it twice.
    EXPECT_EQ(pool_->idleCount("streak"), 1u);
    // This frame lets the registry drop the released shot; `p` must not be used after it.
    units_.ProcessActor(0.01f);
  }
}

TEST_F(ProjectileVisualTest, AMissingVisualLeavesTheShotWithoutOneAndItStillEnds) {
  engine::LogCapture log;
  projectile& p = shoot("nothing", 1.0f);
  EXPECT_EQ(p.prefab.get(), nullptr);
  EXPECT_EQ(p.position, Vector3(1, 0, 2));
  p.release();
  EXPECT_TRUE(p.beRelease);
  EXPECT_EQ(log.count("Not Found Prefab:nothing"), 1);
}

TEST_F(ProjectileVisualTest, ReleaseWithoutAPoolOfThatNameIsLoggedAndStillEnds) {
  projectile& p = shoot("streak", 1.0f);
  engine::GameObject* visual = p.prefab.get();
  ASSERT_NE(visual, nullptr);
  // Release looks up the pool by the current file name, so changing it while the visual is out
  // means the visual cannot be handed back.
  p.filename = "renamed";
  engine::LogCapture log;
  p.release();
  EXPECT_TRUE(p.beRelease);
  EXPECT_EQ(log.count("FileName Not Found:renamed"), 1);
  EXPECT_TRUE(visual->activeSelf()) << "the instance stays";
}

}  // namespace
