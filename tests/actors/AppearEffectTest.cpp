// The boss's appear template over a real scene: a template with the camera node is posed by
// hand on its animator's first clip; one without it plays by itself and goes after 3.2 s; a
// missing one is a log line and nothing.

#include "actors/AppearEffect.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// Writes small JSON templates into a fresh temporary folder, starts an engine with that folder as
// its resources, and places effects from them by name. The tests then step frames and look at the
// camera point, the log and the scene's root objects. Placing returns an effect to hold just for
// the template with the camera node; in the other cases the result is null, and the scene or the
// log shows what happened.
class AppearEffectTest : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    // mkdtemp writes the unique name over the X characters, so the pattern must be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "appear-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "fx" / "anim");
    const char* node = R"("active": true, "components": [], )";
    std::ofstream(root / "fx" / "cam.json")
        << R"({"name": "cam", "active": true, "components": [{"type": "Animator", "controller": "fx/anim/cam"}],
              "children": [{"name": "root", )" << node << R"("children": [{"name": "CameraParent", )" << node
        << R"("children": []}]}]})";
    std::ofstream(root / "fx" / "anim" / "cam.json") << R"({"states": [{"name": "appear", "clip": {"length": 2,
        "curves": [{"path": "root/CameraParent", "property": "localPosition.z",
                    "curve": {"keys": [{"time": 0, "value": -4}, {"time": 2, "value": 0}]}}]}}]})";
    std::ofstream(root / "fx" / "plain.json") << R"({"name": "plain", )" << node << R"("children": []})";
    return root;
  }

  AppearEffectTest() : root_(makeFolder()), eng_({.resourcesRoot = root_}) {
    // The Animator type must be registered before a test places "cam", whose JSON names it as a
    // component.
    engine::Animator::Register(eng_.scene.registry());
  }
  ~AppearEffectTest() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
  }
  size_t named(std::string_view name) {
    size_t n = 0;
    for (const auto& go : eng_.scene.roots())
      if (go->name().starts_with(name) && !go->isDestroyed()) ++n;
    return n;
  }

  // Must stay above eng_: members are initialised in declaration order, and the engine is given
  // this path.
  std::filesystem::path root_;
  engine::Engine eng_;
};

TEST_F(AppearEffectTest, TheCameraNodeFollowsTheSampledClipAndGoesWithTheEffect) {
  std::unique_ptr<IAppearEffect> fx = placeAppearEffect(eng_.scene, eng_.resources, "cam", {10, 0, 20});
  ASSERT_NE(fx, nullptr);
  struct Case {
    float time, z;
  };
  // The placed z of 20 is added to the curve. Its keys have no slopes and ease in and out: at 0.5
  // s, a quarter of the way, 4 x 0.15625 = 0.625 is covered, so z is 20 - 4 + 0.625 = 16.625, not
  // a straight line's 17. Going back to 0.5 last shows that sample sets the time rather than
  // advancing it.
  for (const Case& k : {Case{0.0f, 16.0f}, Case{1.0f, 18.0f}, Case{2.0f, 20.0f}, Case{0.5f, 16.625f}}) {
    SCOPED_TRACE(k.time);
    fx->sample(k.time);
    eng_.runFrames(1, 1.0f / 60.0f);  // the animator is off: only the boss's samples move it
    EXPECT_NEAR(fx->cameraPoint().z, k.z, 1e-4f);
    EXPECT_NEAR(fx->cameraPoint().x, 10.0f, 1e-4f);
  }
  EXPECT_EQ(named("cam"), 1u);
  // The holder owns the placed object: letting go of it takes the object out of the scene.
  fx.reset();
  eng_.runFrames(1, 1.0f / 60.0f);
  EXPECT_EQ(named("cam"), 0u);
}

TEST_F(AppearEffectTest, WithoutTheNodeItPlaysByItselfForThreePointTwoSeconds) {
  // Null doesn't mean nothing was placed here; the object is in the scene and nobody has to hold
  // it.
  EXPECT_EQ(placeAppearEffect(eng_.scene, eng_.resources, "plain", {0, 0, 0}), nullptr);
  // 180 frames make 3.0 s, short of the limit; the next 24 bring it to 3.4 s, past it.
  eng_.runFrames(180, 1.0f / 60.0f);
  EXPECT_EQ(named("plain"), 1u);
  eng_.runFrames(24, 1.0f / 60.0f);
  EXPECT_EQ(named("plain"), 0u);
}

TEST_F(AppearEffectTest, AMissingTemplateIsLoggedByName) {
  engine::LogCapture log;
  EXPECT_EQ(placeAppearEffect(eng_.scene, eng_.resources, "nothing", {0, 0, 0}), nullptr);
  EXPECT_TRUE(log.contains("fx/nothing"));
}

}  // namespace
