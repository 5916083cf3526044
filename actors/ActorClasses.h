#pragma once
// The actor classes a character row's `Pattern` can name, and the factory that makes them by
// name for the wave generator, the boss arena and a boss's next phase.
//
//   ActorClasses classes = ActorClasses::standard();
//   std::unique_ptr<Actor> a = classes.create(row.Pattern);   // nullptr for an unknown name
//   if (!a) return;                                           // logged once per name
//   a->attach(stage);
//   a->init(id, "idle", Direction::L);
//
// `kSpawnedClasses` is the one list of names the scripts may spawn; the content checker reads
// it too, so a row naming anything else is a checker line rather than a silent miss at run
// time. The player and the pet are made by the stage mode itself, never by name.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "actors/Actor.h"

inline constexpr std::array<std::string_view, 5> kSpawnedClasses = {"BaseMonster", "EliteBoss", "Boss",
                                                                    "SequenceBoss", "Chicken"};
inline constexpr std::array<std::string_view, 2> kStageMadeClasses = {"Player", "Pet"};

class ActorClasses {
 public:
  using Factory = std::function<std::unique_ptr<Actor>()>;

  // Every name of `kSpawnedClasses`, each making its own class.
  static ActorClasses standard();

  static bool isSpawnedClass(std::string_view name);
  // A name some row may carry: spawned or made by the stage mode.
  static bool isClassName(std::string_view name);

  // Registers (or replaces) the factory for a name.
  void add(std::string_view name, Factory factory);
  bool knows(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  // A new actor of the named class; nullptr for a name without a factory, logged the first
  // time this registry is asked for it.
  std::unique_ptr<Actor> create(std::string_view name);

 private:
  std::map<std::string, Factory, std::less<>> factories_;
  std::set<std::string, std::less<>> reported_;
};
