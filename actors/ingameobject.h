#pragma once
// The base of pickups and other in-stage objects: what the unit registry reads and runs.

#include <cstddef>

#include "actors/UnitHandle.h"
#include "engine/core/BlockRecycler.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Vector3.h"

class ingameobject {
 public:
  ingameobject() = default;
  virtual ~ingameobject() = default;
  // Pickups drop by the hundred (a bomb leaves two per kill): their memory is recycled.
  static void* operator new(std::size_t size) { return engine::BlockRecycler::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { engine::BlockRecycler::give(p, size); }
  ingameobject(const ingameobject&) = delete;
  ingameobject& operator=(const ingameobject&) = delete;

  engine::Vector3 position;
  bool beRelease = false;

  // Every frame, also with delta 0.
  virtual void process(float /*delta*/) {}

  UnitHandle<ingameobject> handle() const { return {const_cast<ingameobject*>(this), life_.token()}; }
  void endLifetime() { life_.end(); }

 private:
  engine::Lifetime life_;
};
