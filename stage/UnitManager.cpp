#include "stage/UnitManager.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "skills/electrostaticfield.h"
#include "stage/Prefetch.h"

namespace {
// How far ahead the walk over the in-stage objects asks the memory for the next ones.
constexpr size_t kObjectsAhead = 8;
}  // namespace

UnitManager::~UnitManager() = default;

void UnitManager::insertmapobject(std::unique_ptr<mapobject> object, int32_t x, int32_t y) {
  int32_t key = x + y * worldX_;
  if (mapobjects_.count(key)) return;
  mapobjects_.emplace(key, std::move(object));
}

Actor& UnitManager::insertActor(std::unique_ptr<Actor> actor) {
  Actor& a = actors_.append(std::move(actor));
  (void)a.handle();  // its lifetime record now, not in the frame that first asks
  if (a.isBarricade()) ++barricades_;
  if (gridOn_) grid_.insert(a);
  return a;
}

void UnitManager::eraseActor(size_t k) {
  if (actors_[k].isBarricade()) --barricades_;
  grid_.remove(actors_[k]);
  actors_.eraseAt(k);
}

void UnitManager::removeActorsAbove(size_t keep) {
  while (actors_.size() > keep) eraseActor(actors_.size() - 1);
}

void UnitManager::releaseActorsAbove(size_t keep) {
  while (actors_.size() > keep) {
    const size_t k = actors_.size() - 1;
    Actor& a = actors_[k];
    a.Release();
    // Release frees scene objects only; should it have removed anyone, start again at the end.
    if (k < actors_.size() && &actors_[k] == &a) eraseActor(k);
  }
}

void UnitManager::removeActor(const Actor& actor) {
  for (size_t i = 0; i < actors_.size(); ++i) {
    if (&actors_[i] == &actor) {
      eraseActor(i);
      return;
    }
  }
}

void UnitManager::setSpatialIndex(bool on) {
  gridOn_ = on;
  if (on) {
    grid_.rebuild(actors_);
  } else {
    grid_.clear();
  }
}

bool UnitManager::checkActor(std::span<const UnitHandle<Actor>> array, const Actor* actor) {
  if (!actor) return false;
  for (const auto& h : array)
    if (h.get() == actor) return true;
  return false;
}

void UnitManager::ProcessActor(float delta) {
  for (auto& a : temp_) insertActor(std::move(a));
  temp_.clear();
  // Catches whatever moved between frames.
  if (gridOn_) grid_.rebuild(actors_);

  {
    // Downward from the count at the start: actors appended meanwhile run next frame.
    UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Down);
    for (w.begin(); w.valid(); w.next()) {
      w.current().process(delta);
      if (w.currentGone()) continue;
      Actor& a = w.current();
      if (a.beRelease) {
        eraseActor(w.index());
      } else {
        moved(a);
        collisionprocess(a, delta);
      }
    }
  }
  {
    objectWalk_ = ++objectWalks_;
    UnitList<ingameobject>::Walk w(ingameobjects_, UnitList<ingameobject>::Down);
    for (w.begin(); w.valid(); w.next()) {
      // Most of the thousands of pickups do little in a frame: the one a few steps on is
      // asked of the memory while this one runs.
      if (w.index() >= kObjectsAhead) prefetchUnit(&ingameobjects_[w.index() - kObjectsAhead]);
      w.current().process(delta);
      if (!w.currentGone() && w.current().beRelease) ingameobjects_.eraseAt(w.index());
    }
    objectWalk_ = 0;
  }
  if (delta > 0.0f) {
    {
      UnitList<projectile>::Walk w(projectiles_, UnitList<projectile>::Down);
      for (w.begin(); w.valid(); w.next()) {
        w.current().process(delta);
        if (!w.currentGone() && w.current().beRelease) projectiles_.eraseAt(w.index());
      }
    }
    runOnBomb();
  }
  actors_.freeRemoved();
  ingameobjects_.freeRemoved();
  projectiles_.freeRemoved();
}

void UnitManager::runOnBomb() {
  if (onBomb_.empty()) return;
  // Handlers added while the bomb runs wait for the next frame instead of being dropped.
  runningBomb_.swap(onBomb_);
  for (auto& h : runningBomb_)
    if (h) h();
  runningBomb_.clear();
}

void UnitManager::releaseAllPrjectile(const std::type_info* cls) {
  UnitList<projectile>::Walk w(projectiles_, UnitList<projectile>::Down);
  for (w.begin(); w.valid(); w.next()) {
    projectile& p = w.current();
    if (p.beRelease) continue;
    if (cls && typeid(p) != *cls) continue;
    p.release();
    if (!w.currentGone()) projectiles_.eraseAt(w.index());
  }
}

void UnitManager::AllEnemyDead() {
  UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Down);
  for (w.begin(); w.valid(); w.next()) {
    Actor& a = w.current();
    if (a.team != Team::TEAM_A && !a.isBarricade()) a.Ondead(false);
  }
}

void UnitManager::AllBarricadeDead() {
  UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Down);
  for (w.begin(); w.valid(); w.next()) {
    Actor& a = w.current();
    if (!a.isBarricade()) continue;
    a.Ondead(false);
    if (!w.currentGone()) eraseActor(w.index());
  }
}

void UnitManager::release() {
  forEachActor([](Actor& a) { a.Release(); });
  {
    UnitList<projectile>::Walk w(projectiles_, UnitList<projectile>::Up);
    for (w.begin(); w.valid(); w.next()) w.current().release();
  }
  removeActorsAbove(0);
  projectiles_.clear();
  ingameobjects_.clear();
  electrostaticfield::single = {};
  actors_.freeRemoved();
  projectiles_.freeRemoved();
  ingameobjects_.freeRemoved();
}
