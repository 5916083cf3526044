#pragma once
// A reference to an actor, projectile or pickup that knows when its target has left the
// stage. Keep this across frames, never the raw pointer.
//
//   UnitHandle<Actor> target = actor.handle();
//   if (Actor* a = target.get()) a->OnDamage(...);
//
// The target is gone from the moment the registry removes it from its list, although its
// memory stays valid to the end of that frame for code already running on it.

#include <utility>

#include "engine/core/Lifetime.h"

template <class T>
class UnitHandle {
 public:
  UnitHandle() = default;
  UnitHandle(T* target, engine::LifeToken life) : ptr_(target), life_(std::move(life)) {}
  template <class U>
  UnitHandle(const UnitHandle<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

  T* get() const { return life_.alive() ? ptr_ : nullptr; }
  bool gone() const { return life_.gone(); }
  // Whether this was made from that target (alive or not); never dereferences it.
  bool refersTo(const void* target) const { return ptr_ != nullptr && ptr_ == target; }

 private:
  template <class U>
  friend class UnitHandle;
  T* ptr_ = nullptr;
  engine::LifeToken life_;
};
