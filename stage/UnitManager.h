#pragma once
// The registry of one stage run: its actors (the player first, the pet second), pickups and
// other in-stage objects, projectiles and areas. The session makes one per stage, calls
// `ProcessActor` once a frame and `release` at the end; everything else asks its queries.
//
//   UnitManager units;
//   Actor& player = units.insertActor(std::make_unique<Player>());
//   units.ProcessActor(delta);                 // delta 0 while paused
//   if (Actor* t = units.findNearActor(player)) aimAt(t->position);
//   units.collisioncheckall(&player, at, 1.5f, [&](Actor& hit) { hit.OnDamage(...); });
//
// The lists own their entries; a removed entry's handles report gone at once and its memory
// is freed at the end of the frame. Every walk goes by index and is adjusted for removals,
// so a death that removes actors mid-walk (a boss taking the arena walls with it) neither
// reads past a list nor visits an actor twice. Code that walks `actors()` itself and calls
// out while doing so uses `forEachActor`.
//
// The actor queries and the contact step look up candidates in a spatial grid and then take
// them in list order, so they return exactly what the plain list walk returns; once a
// callback has run, the rest of that query is a list walk. The grid re-files an actor after
// its own processing, after a push, clamp or hit callback on it, and at the start of every
// frame; code that moves or resizes another actor at any other time calls `moved`.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "actors/Actor.h"
#include "actors/UnitHandle.h"
#include "actors/barricade.h"
#include "actors/ingameobject.h"
#include "actors/mapobject.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "skills/projectile.h"
#include "stage/ActorGrid.h"
#include "stage/ArenaBounds.h"
#include "stage/UnitList.h"

class UnitManager {
 public:
  using OnDamage = std::function<void(Actor&)>;
  using OnProjectile = std::function<void(projectile&)>;

  explicit UnitManager(uint64_t seed = 0x9E3779B97F4A7C15ULL) : random_(seed) {}
  ~UnitManager();
  UnitManager(const UnitManager&) = delete;
  UnitManager& operator=(const UnitManager&) = delete;

  // ---- lists ----
  const UnitList<Actor>& actors() const { return actors_; }
  const UnitList<projectile>& projectiles() const { return projectiles_; }
  const UnitList<ingameobject>& ingameobjects() const { return ingameobjects_; }
  const std::map<int32_t, std::unique_ptr<mapobject>>& mapobjects() const { return mapobjects_; }
  // Deferred insertions, merged into `actors` at the start of the next `ProcessActor`.
  const std::vector<std::unique_ptr<Actor>>& temp() const { return temp_; }

  Actor& insertActor(std::unique_ptr<Actor> actor);
  void insertActor(int32_t /*id*/, engine::Vector3 /*position*/) {}
  projectile& insertProjectile(std::unique_ptr<projectile> p) { return projectiles_.append(std::move(p)); }
  ingameobject& insertIngameObject(std::unique_ptr<ingameobject> o) {
    return ingameobjects_.append(std::move(o));
  }
  void insertActorNextFrame(std::unique_ptr<Actor> actor) { temp_.push_back(std::move(actor)); }
  // Keyed by x + y * the tile world's width; an occupied key keeps its object.
  void insertmapobject(std::unique_ptr<mapobject> object, int32_t x, int32_t y);
  void setWorldWidth(int32_t worldX) { worldX_ = worldX; }

  // Removes actors from the end until `keep` are left (the map replacement keeps player and pet).
  void removeActorsAbove(size_t keep);
  // The same, each actor getting its `Release` first (a warp to another ground drops them).
  void releaseActorsAbove(size_t keep);
  void removeActor(const Actor& actor);
  void clearIngameObjects() { ingameobjects_.clear(); }

  // Whether a barricade is in the list: walks for barricades skip the crowd when none is.
  bool hasBarricades() const { return barricades_ > 0; }

  // Whether the actor is one of the array's live entries.
  static bool checkActor(std::span<const UnitHandle<Actor>> array, const Actor* actor);

  // ---- the frame ----
  void ProcessActor(float delta);
  // Handlers run once, after the projectile pass of the next frame with a positive delta.
  void addOnBomb(std::function<void()> handler) { onBomb_.push_back(std::move(handler)); }
  bool hasOnBomb() const { return !onBomb_.empty(); }

  // From last to first: every projectile not yet released whose exact class is `cls` (any
  // when null) gets its release and leaves the list at once.
  void releaseAllPrjectile(const std::type_info* cls = nullptr);
  template <class P>
  void releaseAllPrjectile() {
    releaseAllPrjectile(&typeid(P));
  }
  // Every actor off the player's side that is not a barricade starts its death (no effect).
  void AllEnemyDead();
  // Every barricade starts its death and leaves the list at once.
  void AllBarricadeDead();
  // End of the stage: actors and projectiles get their release, the three lists are emptied.
  void release();

  // Walks `actors` first to last, safe against removals and appends made by `fn`.
  template <class F>
  void forEachActor(F&& fn) {
    UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Up);
    for (w.begin(); w.valid(); w.next()) fn(w.current());
  }

  // The same, last to first.
  template <class F>
  void forEachActorDown(F&& fn) {
    UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Down);
    for (w.begin(); w.valid(); w.next()) fn(w.current());
  }

  // Every pickup and in-stage object first to last, safe against removals and appends.
  template <class F>
  void forEachIngameObject(F&& fn) {
    UnitList<ingameobject>::Walk w(ingameobjects_, UnitList<ingameobject>::Up);
    for (w.begin(); w.valid(); w.next()) fn(w.current());
  }

  // The grid's copy of where an actor stands is brought up to date.
  void moved(Actor& actor) {
    if (gridOn_) grid_.update(actor);
  }
  // Off: every query walks the list (the reference the grid is held against).
  void setSpatialIndex(bool on);
  bool spatialIndex() const { return gridOn_; }

  // While `ProcessActor` walks the in-stage objects, the number of that walk (counted from
  // 1); 0 at any other time. What the objects of one walk read alike may be kept by it.
  uint64_t objectWalk() const { return objectWalk_; }

  // ---- what the stage writes in ----
  // The camera's four ground corners: far-left, far-right, near-right, near-left (far is +z).
  std::array<engine::Vector3, 4> viewCorners{};
  ArenaBounds arena;
  engine::Random& random() { return random_; }

  // ---- target and hit queries ----
  Actor* findNearActor(const Actor& actor);
  Actor* findNearActor(const Actor* actor, engine::Vector3 position);
  Actor* findNearActor(std::span<const UnitHandle<Actor>> excluded, engine::Vector3 position);
  Actor* findNearTargetActor(engine::Vector3 position);
  Actor* findViewNearActor(const Actor& actor, float angle);
  Actor* FindRandomTarget(const Actor* actor);
  void collisioncheckall(const Actor* actor, engine::Vector3 position, float radius,
                         const OnDamage& callback);
  void collisioncheckall(const Actor* actor, engine::Vector3 position, float w, float h,
                         const OnDamage& callback);
  void collisioncheckall(const Actor& actor, const projectile& p, float radius, const OnDamage& callback);
  void collisioncheckall(const Actor& actor, const projectile& p, float radius, const OnProjectile& callback);
  void collisioncheckarcall(const Actor* actor, engine::Vector3 position, engine::Vector3 forward,
                            float radius, float angle, const OnDamage& callback);
  // The shared result lists: every call empties and refills them.
  const std::vector<UnitHandle<Actor>>& getRangeInActors(const Actor& actor, engine::Vector3 position,
                                                         engine::Vector3 forward, float range, float angle);
  const std::vector<UnitHandle<ingameobject>>& getRangeInObject(engine::Vector3 position,
                                                                engine::Vector3 forward, float range,
                                                                float angle);
  const std::vector<UnitHandle<Actor>>& returnActors() const { return returnActors_; }
  const std::vector<UnitHandle<ingameobject>>& returnIngameObjects() const { return returnIngameObjects_; }
  static bool checkBarricade(const barricade& b, engine::Vector3 position, float radius);
  void collisionBarricade(const Actor& /*actor*/, engine::Vector3 /*a*/, engine::Vector3 /*b*/) {}

  // Whether p lies in the view quadrilateral `viewCorners`.
  bool inView(engine::Vector3 p) const;
  // Whether the ground circle (c, r) lies in the sector at p along unit f, reach R, opening A degrees.
  static bool inSector(engine::Vector3 p, engine::Vector3 f, float R, float A, engine::Vector3 c, float r);

  // ---- contact ----
  bool collisionprocess(Actor& actor, float delta);
  bool collisionCheck(const Actor& actor, const Actor& other) const;
  Actor* collisioncheck(Actor& actor);
  void clampToArena(Actor& actor) const;

 private:
  struct Box {
    float x0, z0, x1, z1;
  };
  static Box around(engine::Vector3 p, float reachX, float reachZ) {
    return {p.x - reachX, p.z - reachZ, p.x + reachX, p.z + reachZ};
  }
  void eraseActor(size_t k);
  // Fills scratch_ with the actors filed around the box that `keep` accepts, in list order,
  // once each; false when the grid is off or the box is too wide to pay (the caller walks
  // the list). `keep` only reads: it is asked in the grid's order.
  template <class Keep>
  bool gather(Box box, Keep keep);
  template <class Keep>
  Actor* nearestActor(engine::Vector3 from, Keep keep);
  // In list order, calls hit for every actor `keep` accepts among those that may lie in the
  // box; hit returns whether code outside the registry ran, after which the rest is a walk.
  // A hit that returns false may change the actor it is given and nothing else `keep` reads,
  // so the candidates are all asked before the first hit.
  template <class Keep, class Hit>
  void sweepActors(Box box, Keep keep, Hit hit);
  bool isPlayer(const Actor& a) const { return !actors_.empty() && &actors_[0] == &a; }
  void runOnBomb();

  UnitList<Actor> actors_;
  UnitList<projectile> projectiles_;
  UnitList<ingameobject> ingameobjects_;
  std::map<int32_t, std::unique_ptr<mapobject>> mapobjects_;
  std::vector<std::unique_ptr<Actor>> temp_;
  std::vector<UnitHandle<Actor>> returnActors_;
  std::vector<UnitHandle<ingameobject>> returnIngameObjects_;
  std::vector<std::function<void()>> onBomb_;
  std::vector<std::function<void()>> runningBomb_;
  int32_t worldX_ = 0;
  uint64_t objectWalks_ = 0;
  uint64_t objectWalk_ = 0;
  size_t barricades_ = 0;  // in actors_ (an actor's kind is fixed at construction)
  ActorGrid grid_;
  bool gridOn_ = true;
  // A gathered actor with its list index, so ordering them reads no actor.
  struct Found {
    uint32_t index;
    Actor* actor;
  };
  std::vector<Found> scratch_;
  engine::Random random_;
};

template <class Keep>
bool UnitManager::gather(Box box, Keep keep) {
  if (!gridOn_) return false;
  // Past as many cells as there are actors the list walk is the cheaper way.
  const size_t limit = actors_.size() / 2 + 4;
  scratch_.clear();
  if (!grid_.visitBox(box.x0, box.z0, box.x1, box.z1, limit, [&](Actor* a) {
        if (keep(*a)) scratch_.push_back({a->registrySlot.index, a});
      }))
    return false;
  if (scratch_.size() > 1)
    std::sort(scratch_.begin(), scratch_.end(), [](const Found& a, const Found& b) { return a.index < b.index; });
  return true;
}

template <class Keep, class Hit>
void UnitManager::sweepActors(Box box, Keep keep, Hit hit) {
  UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Up);
  if (gather(box, keep)) {
    // scratch_ is read only until the first outside call, which may run other queries.
    size_t k = 0;
    for (; k < scratch_.size(); ++k) {
      Actor& c = *scratch_[k].actor;
      w.seek(scratch_[k].index);
      if (hit(c)) break;
    }
    if (k == scratch_.size()) return;
    if (!w.currentGone()) moved(w.current());
    w.next();
  } else {
    w.begin();
  }
  for (; w.valid(); w.next()) {
    Actor& c = w.current();
    if (keep(c) && hit(c) && !w.currentGone()) moved(c);
  }
}
