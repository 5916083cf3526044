/*
 * Builds units for the registry tests and leaves a trace in them that a test can read back. An add
 * helper creates the unit, sets its fields, passes ownership to the registry and returns a
 * reference, which is good only while the unit exists. From then on the registry drives the unit
 * through its virtual methods, and the overrides record the call before running a base step or a
 * hook. Hooks may call back into the registry, which is how tests change a list in the middle of a
 * walk.
 */
#pragma once
// Small stand-in actors, projectiles and pickups that record what the registry does to them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/Pet.h"
#include "actors/barricade.h"
#include "actors/ingameobject.h"
#include "skills/projectile.h"
#include "stage/UnitManager.h"

namespace stagetest {

struct TestActor : Actor {
  int id = 0;
  std::vector<int>* order = nullptr;  // ids in processing order
  std::function<void(TestActor&, float)> onProcess;
  std::function<void(TestActor&)> onDead;
  int processed = 0;
  int released = 0;
  int deaths = 0;
  int hits = 0;
  float damageTaken = 0.0f;
  float attack = 0.0f;
  // Empty until the first death, so a test can tell "no death" from a death whose effect flag was
  // false; a later death overwrites it.
  std::optional<bool> deathEffect;

  float getAttk() const override { return attack; }
  int* releasedInto = nullptr;  // outlives the actor
  void Release() override {
    ++released;
    if (releasedInto) ++*releasedInto;
  }
  void Ondead(bool hasEffect) override {
    ++deaths;
    deathEffect = hasEffect;
    // The base runs before the hook, so onDead sees the actor as Actor left it.
    Actor::Ondead(hasEffect);
    if (onDead) onDead(*this);
  }
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool ignore) override {
    // Counted before the base runs, so a death set off by this hit already finds it in the totals.
    // The damage is added as passed in, whatever Actor makes of it.
    ++hits;
    damageTaken += damage;
    Actor::OnDamage(damage, effect, color, skillId, ignore);
  }

  // The registry's walk is recorded in `process`, which runs also while paused; the
  // class hook only runs in frames with time.
  void process(float delta) override {
    if (order) order->push_back(id);
    Actor::process(delta);
  }

 protected:
  void ActorProcess(float delta) override {
    ++processed;
    if (onProcess) onProcess(*this, delta);
  }
};

struct TestBarricade : barricade {
  int deaths = 0;
  void Ondead(bool hasEffect) override {
    ++deaths;
    Actor::Ondead(hasEffect);
  }
};

struct TestPet : Pet {};

struct TestProjectile : projectile {
  int processed = 0;
  int released = 0;
  std::function<void(TestProjectile&, float)> onProcess;
  void process(float delta) override {
    ++processed;
    if (onProcess) onProcess(*this, delta);
  }
  int* releasedInto = nullptr;
  void release() override {
    ++released;
    if (releasedInto) ++*releasedInto;
  }
};
// Adds nothing but its own typeid, which lets a test tell an exact class match from a match on the
// base.
struct OtherProjectile : TestProjectile {};

struct TestPickup : ingameobject {
  int processed = 0;
  std::function<void(TestPickup&, float)> onProcess;
  void process(float delta) override {
    ++processed;
    if (onProcess) onProcess(*this, delta);
  }
};

inline TestActor& addActor(UnitManager& units, Team team, engine::Vector3 at, float hp = 10.0f,
                           float radius = 0.5f) {
  auto a = std::make_unique<TestActor>();
  a->team = team;
  a->position = at;
  a->hp = hp;
  a->maxhp = hp;
  a->radius = radius;
  // The size before insertion is the index this actor gets, so ids equal list positions until
  // something is removed.
  a->id = static_cast<int>(units.actors().size());
  return static_cast<TestActor&>(units.insertActor(std::move(a)));
}

inline TestBarricade& addBarricade(UnitManager& units, engine::Vector3 at, int mask = 1) {
  auto b = std::make_unique<TestBarricade>();
  b->team = Team::TEAM_B;
  b->position = at;
  b->hp = 1.0f;
  b->radius = 0.6f;
  b->mask = mask;
  return static_cast<TestBarricade&>(units.insertActor(std::move(b)));
}

inline TestPet& addPet(UnitManager& units, engine::Vector3 at) {
  auto p = std::make_unique<TestPet>();
  p->position = at;
  p->hp = 10.0f;
  p->radius = 0.5f;
  return static_cast<TestPet&>(units.insertActor(std::move(p)));
}

template <class P = TestProjectile>
P& addProjectile(UnitManager& units, engine::Vector3 at, float range = 0.5f) {
  auto p = std::make_unique<P>();
  p->position = at;
  p->range = range;
  return static_cast<P&>(units.insertProjectile(std::move(p)));
}

inline TestPickup& addPickup(UnitManager& units, engine::Vector3 at) {
  auto o = std::make_unique<TestPickup>();
  o->position = at;
  return static_cast<TestPickup&>(units.insertIngameObject(std::move(o)));
}

}  // namespace stagetest
