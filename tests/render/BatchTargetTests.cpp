// The engine the batches draw for and its main camera, kept by handle between calls.

#include <gtest/gtest.h>

#include <memory>

#include "render/BatchTarget.h"
#include "tests/render/BatchFixture.h"

namespace {

// Each way the kept camera stops being the main camera; the next call must look again. An
// object named "Main Camera" without a camera still is the main camera's object: none then.
TEST_F(BatchFixture, TheKeptMainCameraIsLookedForAgainOnceItStopsBeingIt) {
  struct Case {
    const char* name;
    void (*leave)(engine::Engine&, engine::Camera*);
    bool secondTakesOver;
  };
  const Case cases[] = {
      {"destroyed", [](engine::Engine& e, engine::Camera* c) { e.scene.Destroy(c->gameObject()); }, true},
      {"camera removed", [](engine::Engine& e, engine::Camera* c) { e.scene.Destroy(c); }, false},
      {"deactivated", [](engine::Engine&, engine::Camera* c) { c->gameObject()->SetActive(false); }, true},
      {"renamed", [](engine::Engine&, engine::Camera* c) { c->gameObject()->setName("old camera"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Camera* first = MakeCamera("Main Camera");
    engine::GameObject* firstObject = first->gameObject();
    engine::Camera* second = MakeCamera("Main Camera");
    eng.scene.Destroy(main->gameObject());  // the fixture's own, made before both
    eng.runFrame(0.25f);
    EXPECT_EQ(mainCamera(), first);
    c.leave(eng, first);
    EXPECT_EQ(mainCamera(), c.secondTakesOver ? second : nullptr);
    eng.scene.Destroy(second->gameObject());
    if (!firstObject->isDestroyed()) eng.scene.Destroy(firstObject);
    eng.runFrame(0.25f);
    EXPECT_EQ(mainCamera(), nullptr);
    main = MakeCamera("Main Camera");
  }
}

TEST_F(BatchFixture, ADisabledMainCameraMeansEveryCameraDraws) {
  EXPECT_EQ(mainCamera(), main);
  main->setEnabled(false);
  EXPECT_EQ(mainCamera(), nullptr);
  main->setEnabled(true);
  EXPECT_EQ(mainCamera(), main);
}

// A bound engine that has gone is never reached; the next one bound is.
TEST_F(BatchFixture, AnEngineThatHasGoneIsNotReached) {
  auto other = std::make_unique<engine::Engine>(engine::Engine::Desc{.resourcesRoot = "resources"});
  other->services.set(&renderer);
  BatchTarget::Bind(*other);
  EXPECT_EQ(BatchTarget::engine(), other.get());
  EXPECT_EQ(mainCamera(), nullptr) << "the other engine has no main camera";
  other.reset();
  EXPECT_EQ(BatchTarget::engine(), nullptr);
  EXPECT_EQ(batchRenderer(), nullptr);
  EXPECT_EQ(mainCamera(), nullptr);
  BatchTarget::Bind(eng);
  EXPECT_EQ(batchRenderer(), &renderer);
  EXPECT_EQ(mainCamera(), main);
}

}  // namespace
