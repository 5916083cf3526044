#pragma once
// A seed thrown on a ballistic arc: a mesh of the tile world's cache that flies from where it
// was set up toward a target, rising first, and is drawn through the dynamic mesh batch in
// each frame it moves. It is not registered in the stage's registry; its thrower runs it.
//
//   seed s;
//   s.link(world);
//   s.init(from, 0);
//   s.setTarget(from, to);
//   s.process(delta);                          // moves, then inserts its mesh at the new point
//
// Nothing in play throws one yet.

#include <cstdint>

#include "actors/Actor.h"
#include "actors/TileWorld.h"

struct MeshData;

class seed : public Actor {
 public:
  static constexpr float kGravity = 9.8f;
  static constexpr float kFlightRate = 1.15f;  // `speed`: the flight clock's rate

  seed() : Actor(Kind::Unit) {}

  void link(ITileWorld& world) { world_ = &world; }
  // The characterId is not used. Loads the mesh "beetseed-0" into the world's cache.
  void init(engine::Vector3 pos, int32_t characterId);
  using Actor::init;
  void setTarget(engine::Vector3 pos, engine::Vector3 targetpos);
  static float easeOutCirc(float start, float end, float value);

  const MeshData* mesh = nullptr;
  engine::Vector3 _startposition;
  engine::Vector3 dir;
  float _power = 0.0f;
  float time = 0.0f;

 protected:
  void ActorProcess(float delta) override;

 private:
  ITileWorld* world_ = nullptr;
};
