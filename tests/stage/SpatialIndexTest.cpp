// The spatial grid only accelerates: on seeded random scenes whose actors chase, query and
// hit each other through callbacks that move, kill, spawn and remove, the registry with the
// grid does exactly what the plain list walk does, step by step.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "stage/UnitManager.h"
#include "tests/stage/TestUnits.h"

using engine::Vector3;
using namespace stagetest;

namespace {

// Builds two scenes from one seed, one with the registry's grid on and one with it off, and runs
// them in lockstep. On its turn a Chaser steps towards the actor at index 0 and then calls
// Scene::query, which draws one registry search, logs what it found and hands onHit to the
// collision checks as their callback. Hits, damage and queries take their draws from the scene's
// own generator, so one differing result, or the same results in another order, shifts the later
// draws and the two runs drift apart. After each frame the test compares both logs and both
// snapshots.
struct Scene;

struct Chaser : Actor {
  Scene* scene = nullptr;
  int id = 0;
  bool boss = false;
  float attack = 1.0f;
  float getAttk() const override { return attack; }
  void OnDamage(float damage, std::optional<std::string_view> e, engine::Color c, int32_t s, bool i) override;
  void Ondead(bool hasEffect) override;

 protected:
  void ActorProcess(float delta) override;
};

struct Scene {
  UnitManager units;
  engine::Random rng;
  std::vector<int> log;
  int nextId = 0;
  int hits = 0, kills = 0, spawns = 0, wallFalls = 0;

  Scene(uint64_t seed, bool grid) : units(seed), rng(seed) { units.setSpatialIndex(grid); }

  // The braced list draws x before z by the rules of the language, so a seed gives the same point
  // whatever the compiler.
  Vector3 randomPoint(float half) { return {rng.Range(-half, half), 0.0f, rng.Range(-half, half)}; }

  Chaser& add(Vector3 at, Team team) {
    auto a = std::make_unique<Chaser>();
    a->scene = this;
    a->id = nextId++;
    a->team = team;
    a->position = at;
    a->hp = a->maxhp = rng.Range(1.0f, 30.0f);
    a->radius = rng.Range(0.2f, 0.8f);
    a->weight = rng.Range(0.0f, 3.0f);
    a->speed = rng.Range(0.5f, 2.0f);
    a->attack = rng.Range(0.0f, 2.0f);
    a->direction = engine::Quaternion::AngleAxis(rng.Range(0.0f, 360.0f), Vector3::up());
    return static_cast<Chaser&>(units.insertActor(std::move(a)));
  }
  void addWall(Vector3 at) {
    auto b = std::make_unique<barricade>();
    b->position = at;
    b->hp = 1.0f;
    b->radius = 0.6f;
    b->mask = rng.Range(0, 4);
    units.insertActor(std::move(b));
  }

  void build() {
    // The player goes in first because ActorProcess, OnDamage and the last query kind look for it
    // at index 0. Its huge health keeps ordinary damage from ending the chase early.
    Chaser& player = add({}, Team::TEAM_A);
    player.hp = 1.0e6f;
    units.insertActor(std::make_unique<TestPet>()).position = {0.5f, 0, 0};
    for (int i = 0; i < 160; ++i) {
      // Some actors crowd within 3 units of the player's start and the rest spread out to 25, so
      // searches meet both dense and nearly empty ground.
      Vector3 at = rng.Range(0, 4) == 0 ? randomPoint(3.0f) : randomPoint(25.0f);
      Chaser& c = add(at, rng.Range(0, 6) == 0 ? Team::TEAM_A : Team::TEAM_B);
      switch (rng.Range(0, 12)) {
        case 0: c.hp = 0.0f; break;
        case 1: c.damageTime = 0.2f; break;
        case 2: c.setAction("appear"); break;
        case 3: c.boss = true; break;
        // Two actors on one spot are equally far from everybody, so a nearest search has to settle
        // the tie the same way with and without the grid.
        case 4: c.position = units.actors()[units.actors().size() - 2].position; break;  // a tie
        default: break;
      }
      if (i % 10 == 0) addWall(randomPoint(20.0f));
    }
  }

  // Logs ids instead of addresses, which would differ between the two scenes. -1 stands for no
  // actor and -2 for one without an id, such as the pet or a wall.
  int idOf(const Actor* a) const {
    if (!a) return -1;
    if (auto* c = dynamic_cast<const Chaser*>(a)) return c->id;
    return -2;
  }

  // What a hit does: knock back, kill, spawn, take the walls down, or move somebody else.
  void onHit(Actor& target) {
    ++hits;
    log.push_back(idOf(&target));
    switch (rng.Range(0, 10)) {
      case 0:
      case 1:
      case 2: target.position += Vector3(rng.Range(-3.0f, 3.0f), 0, rng.Range(-3.0f, 3.0f)); break;
      case 3:
        target.hp = 0.0f;
        target.beRelease = true;
        ++kills;
        break;
      case 4:
        // Spawned actors run queries and cause hits of their own; the cap of 60 per scene keeps
        // that from growing without end. The insertion happens while the registry may still be
        // walking its actors for the query that called back.
        if (spawns < 60) {
          ++spawns;
          add(target.position + Vector3(0.3f, 0, 0), Team::TEAM_B);
        }
        break;
      case 5:
        if (auto* c = dynamic_cast<Chaser*>(&target); c && c->boss) {
          // Clearing the flag first lets a boss bring the walls down once at most.
          c->boss = false;
          ++wallFalls;
          units.AllBarricadeDead();
        }
        break;
      case 6: {
        // Picks an actor that need not have anything to do with the running query. Its position
        // and radius are written from outside, so moved() has to tell the registry; the knock-back
        // above changes the hit target without that call.
        Actor& other = units.actors()[rng.Index(units.actors().size())];
        other.position = randomPoint(25.0f);
        other.radius = rng.Range(0.2f, 1.2f);
        units.moved(other);
        break;
      }
      default: break;
    }
  }

  void query(Chaser& self) {
    UnitManager::OnDamage cb = [this](Actor& a) { onHit(a); };
    Vector3 facing = self.direction * Vector3::forward();
    int kind = rng.Range(0, 12);
    // Marks which query starts here, so a log mismatch can be traced to its kind: 105 opens a
    // collision check around the actor, for example.
    log.push_back(100 + kind);
    switch (kind) {
      case 0: log.push_back(idOf(units.findNearActor(self))); break;
      case 1: log.push_back(idOf(units.findNearActor(&self, self.position + Vector3(1, 0, 1)))); break;
      case 2: log.push_back(idOf(units.findViewNearActor(self, 60.0f))); break;
      case 3: log.push_back(idOf(units.findNearTargetActor(self.position))); break;
      case 4: {
        std::vector<UnitHandle<Actor>> excluded = {self.handle()};
        // With the nearest actor excluded as well, the search has to pass over its first find and
        // carry on to the next one or to none.
        if (Actor* n = units.findNearActor(self)) excluded.push_back(n->handle());
        log.push_back(idOf(units.findNearActor(excluded, self.position)));
        break;
      }
      case 5: units.collisioncheckall(&self, self.position, rng.Range(0.5f, 3.0f), cb); break;
      case 6:
        units.collisioncheckall(&self, self.position, rng.Range(0.5f, 3.0f), rng.Range(0.5f, 2.0f), cb);
        break;
      case 7:
        units.collisioncheckarcall(&self, self.position, facing, 2.5f, rng.Range(30.0f, 200.0f), cb);
        break;
      case 8:
        // The whole result is logged in the order returned, so the right actors in another order
        // also fail the comparison.
        for (auto& h : units.getRangeInActors(self, self.position, facing, 0.7f, 190.0f))
          log.push_back(idOf(h.get()));
        break;
      case 9: {
        TestProjectile shot;
        shot.position = self.position + facing;
        units.collisioncheckall(self, shot, 0.4f, cb);
        break;
      }
      case 10: log.push_back(idOf(units.collisioncheck(self))); break;
      default: log.push_back(units.collisionCheck(self, units.actors()[0]) ? 1 : 0); break;
    }
  }
};

// Moves before querying, so actors later in the same frame search among positions that have
// already changed. With a delta of 0 the step vanishes but the query still runs.
void Chaser::ActorProcess(float delta) {
  Actor& player = scene->units.actors()[0];
  if (&player != this) {
    Vector3 d = player.position - position;
    d.y = 0.0f;
    position += d.normalized() * speed * delta;
  }
  scene->query(*this);
}

void Chaser::OnDamage(float damage, std::optional<std::string_view> e, engine::Color c, int32_t s, bool i) {
  // Logged before the base call, so whatever the damage sets off comes later in the log. Id 5
  // gives -105, clear of the -1 and -2 of idOf.
  scene->log.push_back(-100 - id);
  Actor::OnDamage(damage, e, c, s, i);
  // The index test comes first and short-circuits, so damage to other actors takes no draw from
  // the generator.
  if (&scene->units.actors()[0] == this && scene->rng.Range(0, 8) == 0) scene->onHit(*this);
}

void Chaser::Ondead(bool hasEffect) {
  Actor::Ondead(hasEffect);
  beRelease = true;
}

// Five floats per actor in registry order, so two actors that swapped places in the list show up
// as a difference too.
std::vector<float> snapshot(const UnitManager& units) {
  std::vector<float> v;
  for (size_t i = 0; i < units.actors().size(); ++i) {
    const Actor& a = units.actors()[i];
    v.insert(v.end(), {a.position.x, a.position.y, a.position.z, a.hp, a.radius});
  }
  return v;
}

TEST(SpatialIndex, MatchesTheListWalkOnRandomScenesWithCallbacks) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    Scene walk(seed, false), grid(seed, true);
    walk.build();
    grid.build();
    bool locked = seed % 2 == 0;
    // Set after build, which scatters actors out to 25, so some can start beyond these bounds of
    // 15.
    for (Scene* s : {&walk, &grid}) s->units.arena = {locked, locked, -15.0f, 15.0f, -15.0f, 15.0f};
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE(frame);
      // Frames 3, 10, 17, 24, 31 and 38 pass no time.
      float delta = frame % 7 == 3 ? 0.0f : 1.0f / 30;
      walk.units.ProcessActor(delta);
      grid.units.ProcessActor(delta);
      ASSERT_EQ(walk.log.size(), grid.log.size());
      ASSERT_TRUE(walk.log == grid.log);
      std::vector<float> a = snapshot(walk.units), b = snapshot(grid.units);
      ASSERT_EQ(a.size(), b.size());
      // Compares bits, not values: even 0.0 against -0.0 counts as a difference.
      ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    }
    // The scenes did what they are for.
    EXPECT_GT(grid.hits, 200);
    EXPECT_GT(grid.kills, 10);
    EXPECT_GT(grid.spawns, 5);
  }
}

}  // namespace
