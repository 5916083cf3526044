/*
 * Maps class names from character rows to factories that build fresh, unattached actors. standard
 * fills the map, create looks a name up in it, and the two static tests read the fixed name lists
 * instead.
 */
#include "actors/ActorClasses.h"

#include <algorithm>

#include "actors/BaseMonster.h"
#include "actors/Boss.h"
#include "actors/Chicken.h"
#include "actors/EliteBoss.h"
#include "actors/SequenceBoss.h"
#include "engine/core/Log.h"

// These names are matched to kSpawnedClasses by hand, so a new class has to be added in both
// places.
ActorClasses ActorClasses::standard() {
  ActorClasses classes;
  classes.add("BaseMonster", [] { return std::make_unique<BaseMonster>(); });
  classes.add("EliteBoss", [] { return std::make_unique<EliteBoss>(); });
  classes.add("Boss", [] { return std::make_unique<Boss>(); });
  classes.add("SequenceBoss", [] { return std::make_unique<SequenceBoss>(); });
  classes.add("Chicken", [] { return std::make_unique<Chicken>(); });
  return classes;
}

bool ActorClasses::isSpawnedClass(std::string_view name) {
  return std::find(kSpawnedClasses.begin(), kSpawnedClasses.end(), name) != kSpawnedClasses.end();
}

bool ActorClasses::isClassName(std::string_view name) {
  return isSpawnedClass(name) ||
         std::find(kStageMadeClasses.begin(), kStageMadeClasses.end(), name) != kStageMadeClasses.end();
}

void ActorClasses::add(std::string_view name, Factory factory) {
  factories_.insert_or_assign(std::string(name), std::move(factory));
}

std::unique_ptr<Actor> ActorClasses::create(std::string_view name) {
  auto it = factories_.find(name);
  // The second test skips an empty factory, whose call would throw.
  if (it != factories_.end() && it->second) return it->second();
  // insert reports true only for a name not seen before, which limits the warning to one per name.
  if (reported_.insert(std::string(name)).second)
    engine::log::warning("No actor class \"", name, "\"; nothing of it is created");
  return nullptr;
}
