// The template renderer over a real scene: a "characters/" template whose animator names two
// clips (one from a file, one inline); the renderer samples them by hand, loops them, and the
// animator itself never moves the object.

#include "render/AnimatorRenderer.h"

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

class TemplateRenderer : public ::testing::Test {
 protected:
  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "animrenderer-XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "characters" / "anim");
    // "swing" turns the arm steadily from 0 to 90 degrees over a second; "bob" (inline, under
    // the state "bob") lifts it by 2 over half a second. The animator starts in "swing" and
    // would turn the arm by itself were it left in place.
    std::ofstream(root / "characters" / "dummy.json")
        << R"({"name": "dummy", "components": [{"type": "Animator", "controller": "characters/anim/dummy"}],
              "children": [{"name": "arm", "components": [], "children": []}]})";
    std::ofstream(root / "characters" / "anim" / "swing.json")
        << R"({"length": 1, "curves": [{"path": "arm", "property": "localEulerAngles.z",
              "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 90, "outTangent": 90},
                                 {"time": 1, "value": 90, "inTangent": 90, "outTangent": 90}]}}]})";
    std::ofstream(root / "characters" / "anim" / "dummy.json")
        << R"({"states": [{"name": "swinging", "clip": "characters/anim/swing"},
                          {"name": "bob", "clip": {"length": 0.5, "curves": [{"path": "arm",
                            "property": "localPosition.y",
                            "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 4, "outTangent": 4},
                                       {"time": 0.5, "value": 2, "inTangent": 4, "outTangent": 4}]}}]}}]})";
    std::ofstream(root / "characters" / "still.json") << R"({"name": "still", "components": [], "children": []})";
    return root;
  }

  TemplateRenderer() : root_(makeFolder()), eng_({.resourcesRoot = root_}) {
    engine::Animator::Register(eng_.scene.registry());
  }
  ~TemplateRenderer() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  engine::Transform* arm(AnimatorRenderer& r) {
    engine::GameObject* go = r.gameObject();
    return go ? go->transform()->Find("arm") : nullptr;
  }

  std::filesystem::path root_;
  engine::Engine eng_;
  const ActorColors colors_{1, 1, 1, 1, 0, 0, 0, 0};
};

TEST_F(TemplateRenderer, LoadsTheTemplateItsClipsByNameAndTakesOverFromItsAnimator) {
  AnimatorRenderer r(eng_);
  r.loadAnimations(0, "dummy", nullptr, false);
  ASSERT_NE(r.gameObject(), nullptr);
  EXPECT_EQ(r.gameObject()->name(), "dummy");  // no "(Clone)"
  EXPECT_EQ(r.GetTransform(), r.gameObject()->transform());
  ASSERT_EQ(r.clips.size(), 2u);
  EXPECT_TRUE(r.clips.count("swing"));  // a clip file by its name
  EXPECT_TRUE(r.clips.count("bob"));    // an inline clip by its state
  // Frames pass with the clock untouched: the animator is gone, the arm stays put.
  eng_.runFrames(3, 0.25f);
  EXPECT_EQ(r.gameObject()->GetComponent<engine::Animator>(), nullptr);
  ASSERT_NE(arm(r), nullptr);
  EXPECT_FLOAT_EQ(arm(r)->localEulerAngles().z, 0.0f);
  r.setPosition({1, 2, 3});
  EXPECT_EQ(r.gameObject()->transform()->localPosition, engine::Vector3(1, 2, 3));
}

TEST_F(TemplateRenderer, SamplesTheClipAtItsClockAndLoopsAtTheEnd) {
  AnimatorRenderer r(eng_);
  r.loadAnimations(0, "dummy", nullptr, false);
  struct Case {
    const char* clip;
    float delta;  // added after the previous sample
    float angle, height;
    bool ended;
    float clockAfter;
  };
  const Case cases[] = {
      {"swing", 0.0f, 0.0f, 0.0f, false, 0.0f},   {"swing", 0.5f, 45.0f, 0.0f, false, 0.5f},
      {"swing", 0.5f, 90.0f, 0.0f, true, 0.0f},   // at its length: the end pose, clock back to 0
      {"swing", 0.25f, 22.5f, 0.0f, false, 0.25f}, {"bob", 0.25f, 22.5f, 1.0f, false, 0.25f},
      {"bob", 0.5f, 22.5f, 2.0f, true, 0.0f},
  };
  std::string playing;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " +" + std::to_string(c.delta));
    if (playing != c.clip) {
      r.setClipname(c.clip);  // clock to 0, then the delta below
      playing = c.clip;
    }
    r.addDelta(c.delta);
    EXPECT_EQ(r.SampleAnimation(colors_), c.ended);
    EXPECT_EQ(r.clipEnded(), c.ended);
    EXPECT_NEAR(arm(r)->localEulerAngles().z, c.angle, 1e-3f);
    EXPECT_NEAR(arm(r)->localPosition.y, c.height, 1e-4f);
    EXPECT_FLOAT_EQ(r.getTime(0), c.clockAfter);
  }
  EXPECT_EQ(r.clipname, "bob");
}

TEST_F(TemplateRenderer, MissingTemplateOrClipIsLoggedAndDrawsNothing) {
  engine::LogCapture log;
  struct Case {
    const char* file;
    const char* clip;
    bool object;
    const char* logged;
  };
  const Case cases[] = {
      {"nobody", "swing", false, "no template at characters/nobody"},
      {"still", "swing", true, "has no animator"},
      {"dummy", "jump", true, "no clip \"jump\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AnimatorRenderer r(eng_);
    r.loadAnimations(0, c.file, nullptr, false);
    EXPECT_EQ(r.gameObject() != nullptr, c.object);
    r.setClipname(c.clip);
    r.addDelta(5.0f);
    EXPECT_FALSE(r.SampleAnimation(colors_));
    EXPECT_EQ(r.currentClip, nullptr);
    EXPECT_GE(log.count(c.logged), 1) << c.logged;
  }
}

TEST_F(TemplateRenderer, ReleaseAndTheDestructorHandTheObjectToTheEndOfTheFrame) {
  auto count = [&](std::string_view name) {
    int n = 0;
    for (const auto& go : eng_.scene.roots())
      if (go->name() == name && !go->isDestroyed()) ++n;
    return n;
  };
  {
    AnimatorRenderer r(eng_);
    r.loadAnimations(0, "dummy", nullptr, false);
    EXPECT_EQ(count("dummy"), 1);
    r.Release();
    EXPECT_EQ(r.gameObject(), nullptr);
    EXPECT_EQ(r.GetTransform(), nullptr);
    r.Release();  // twice is nothing
    r.setPosition({1, 0, 0});
    EXPECT_FALSE(r.SampleAnimation(colors_));
  }
  {
    AnimatorRenderer r(eng_);
    r.loadAnimations(0, "dummy", nullptr, false);
    r.loadAnimations(0, "dummy", nullptr, false);  // the first object goes
    eng_.runFrames(1, 0.1f);
    EXPECT_EQ(count("dummy"), 1);
  }
  eng_.runFrames(1, 0.1f);
  EXPECT_EQ(count("dummy"), 0);
}

}  // namespace
