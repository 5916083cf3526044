#pragma once
// A reference to an object that knows when its target is gone.
//
//   Handle<Monster> h(monster);   // keep this across frames, never the raw pointer
//   if (Monster* m = h.get()) m->Hit();
//   if (h.gone()) ...             // destroyed (or never set)
//
// get() returns nothing from the moment Destroy is called, although the object's memory
// stays valid to the end of that frame for code already running on it.

#include <cstddef>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {
    if (target) {
      life_ = static_cast<const Object*>(target)->lifetime();
      ptr_ = target;
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

  T* get() const { return life_.alive() ? ptr_ : nullptr; }
  bool gone() const { return get() == nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }
  // Same target (both may be gone).
  friend bool operator==(const Handle& a, const Handle& b) { return a.life_ == b.life_; }

 private:
  template <class U>
  friend class Handle;
  LifeToken life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
