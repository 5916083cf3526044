#pragma once
// The base of everything a skill creates (shots, areas, fields): what the unit registry
// reads and runs. `range` is the projectile's extent where projectiles test each other.

#include "actors/Actor.h"
#include "actors/UnitHandle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Vector3.h"

class projectile {
 public:
  projectile() = default;
  virtual ~projectile() = default;
  projectile(const projectile&) = delete;
  projectile& operator=(const projectile&) = delete;

  engine::Vector3 position;
  float range = 0.0f;
  UnitHandle<Actor> owner;  // may be empty
  bool beRelease = false;

  // Only in frames with a positive delta.
  virtual void process(float /*delta*/) {}
  // Frees the projectile's scene object.
  virtual void release() {}

  UnitHandle<projectile> handle() const { return {const_cast<projectile*>(this), life_.token()}; }
  void endLifetime() { life_.end(); }

 private:
  engine::Lifetime life_;
};
