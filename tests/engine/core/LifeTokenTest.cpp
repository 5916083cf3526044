#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"

namespace engine {
namespace {

// When a token is taken (before or after its owner's life ends) and how that life ends: the
// answer must follow the owner, never the moment the shared record happened to be made.
TEST(LifeToken, FollowsItsOwnerWhenEverItWasTaken) {
  struct Case {
    const char* name;
    bool takenBeforeEnd;
    bool endEarly;  // end() while the owner's memory still lives, else the destructor
  };
  const Case cases[] = {{"taken, then ended", true, true},
                        {"taken, then destroyed", true, false},
                        {"ended, then taken", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owner = std::make_optional<Lifetime>();
    LifeToken token;
    EXPECT_TRUE(token.gone()) << "a token of nothing";
    if (c.takenBeforeEnd) {
      token = owner->token();
      EXPECT_TRUE(token.alive());
    }
    if (c.endEarly) owner->end();
    if (!c.takenBeforeEnd) token = owner->token();
    if (c.endEarly) {
      EXPECT_TRUE(token.gone()) << "ended while its memory lives";
    }
    owner.reset();
    EXPECT_TRUE(token.gone());
  }
}

TEST(LifeToken, TellsWhichOwnerItCameFromAndACopyOfAnOwnerLivesOnItsOwn) {
  Lifetime first;
  LifeToken a = first.token(), b = first.token();
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.isOf(first));
  Lifetime second(first);
  EXPECT_FALSE(second.token().isOf(first));
  EXPECT_FALSE(a.isOf(second));
  LifeToken ofSecond = second.token();
  first.end();
  EXPECT_TRUE(a.gone());
  EXPECT_TRUE(a.isOf(first)) << "still tells its owner after the end";
  EXPECT_TRUE(ofSecond.alive());
}

// Handles are tokens too: one taken on a destroyed object whose memory still lives is gone.
TEST(LifeToken, AHandleTakenAfterDestroyIsGoneAtOnce) {
  Engine eng;
  GameObject* go = eng.scene.CreateObject("doomed");
  eng.scene.Destroy(go);
  Handle<GameObject> late(go);
  EXPECT_TRUE(late.gone());
  EXPECT_EQ(late.get(), nullptr);
}

TEST(LifeToken, AScenesLifeOutlastsItsObjects) {
  auto clock = std::make_unique<Clock>();
  auto scene = std::make_unique<Scene>(*clock);
  LifeToken life = scene->lifetime();
  struct Probe : Component {
    LifeToken scene;
    bool* seen = nullptr;
    ~Probe() override { *seen = scene.alive(); }
  };
  bool aliveInTeardown = false;
  auto* probe = scene->CreateObject("probe")->AddComponent<Probe>();
  probe->scene = life;
  probe->seen = &aliveInTeardown;
  EXPECT_TRUE(life.alive());
  scene.reset();
  EXPECT_TRUE(aliveInTeardown) << "components going with the scene may still reach its services";
  EXPECT_TRUE(life.gone());
}

}  // namespace
}  // namespace engine
