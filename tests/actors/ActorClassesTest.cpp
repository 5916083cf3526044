// Making actors by the class name a character row's Pattern holds.
#include <gtest/gtest.h>

#include "actors/ActorClasses.h"
#include "engine/core/Log.h"

namespace {

// Adds no behaviour; its type alone lets dynamic_cast tell which factory ran.
struct Marked : Actor {};

TEST(ActorClasses, TheStandardSetMakesEverySpawnedClassAndNothingElse) {
  ActorClasses classes = ActorClasses::standard();
  for (std::string_view name : kSpawnedClasses) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ActorClasses::isSpawnedClass(name));
    EXPECT_TRUE(classes.knows(name));
    EXPECT_NE(classes.create(name), nullptr);
  }
  engine::LogCapture log;
  // These names are valid but not spawnable, so create must give null for them although
  // isClassName accepts them.
  for (std::string_view name : kStageMadeClasses) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ActorClasses::isClassName(name));
    EXPECT_FALSE(ActorClasses::isSpawnedClass(name)) << "the stage mode makes it itself";
    EXPECT_EQ(classes.create(name), nullptr);
  }
  EXPECT_FALSE(ActorClasses::isClassName("basemonster")) << "names are matched exactly";
}

// Names already reported are remembered per registry. The capture spans both registries, so the
// count for "Dragon" stays 1 after two calls and reaches 2 only through the second registry.
TEST(ActorClasses, AnUnknownNameIsLoggedOncePerRegistryAndMakesNothing) {
  engine::LogCapture log;
  ActorClasses classes = ActorClasses::standard();
  EXPECT_EQ(classes.create("Dragon"), nullptr);
  EXPECT_EQ(classes.create("Dragon"), nullptr);
  EXPECT_EQ(classes.create("Wyrm"), nullptr);
  EXPECT_EQ(log.count("\"Dragon\""), 1);
  EXPECT_EQ(log.count("\"Wyrm\""), 1);
  ActorClasses another = ActorClasses::standard();
  EXPECT_EQ(another.create("Dragon"), nullptr);
  EXPECT_EQ(log.count("\"Dragon\""), 2) << "a new stage's registry starts fresh";
}

TEST(ActorClasses, AddedFactoriesReplaceTheStandIns) {
  ActorClasses classes = ActorClasses::standard();
  classes.add("Boss", [] { return std::make_unique<Marked>(); });
  std::unique_ptr<Actor> boss = classes.create("Boss");
  EXPECT_NE(dynamic_cast<Marked*>(boss.get()), nullptr);
  // The other class must keep its own factory. The created actor is a temporary that dies at the
  // end of this statement, so the cast pointer must not be kept.
  EXPECT_EQ(dynamic_cast<Marked*>(classes.create("BaseMonster").get()), nullptr);
}

}  // namespace
