#pragma once
// A pool of reusable things (effect objects, projectiles, list cells).
//
//   ObjectPool<GameObject*> pool({
//       .create = [&] { return scene.CreateObject("hit"); },
//       .onTake = [](GameObject* g) { g->SetActive(true); },
//       .onReturn = [](GameObject* g) { g->SetActive(false); },
//       .onDestroy = [&](GameObject* g) { scene.Destroy(g); },
//       .initialCapacity = 8, .maxIdle = 32});
//   GameObject* g = pool.Take();
//   pool.Return(g);   // returning it again is caught, logged and ignored
//
// Beyond maxIdle, returned things are destroyed instead of kept.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

template <class T>
class ObjectPool {
 public:
  struct Desc {
    std::function<T()> create;
    std::function<void(T&)> onTake;
    std::function<void(T&)> onReturn;
    std::function<void(T&)> onDestroy;
    size_t initialCapacity = 0;
    size_t maxIdle = 64;
  };

  explicit ObjectPool(Desc desc) : desc_(std::move(desc)) {
    idle_.reserve(desc_.initialCapacity);
    for (size_t i = 0; i < desc_.initialCapacity; ++i) idle_.push_back(desc_.create());
  }
  ~ObjectPool() { Clear(); }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  T Take() {
    T item = idle_.empty() ? desc_.create() : popIdle();
    ++active_;
    if (desc_.onTake) desc_.onTake(item);
    return item;
  }

  // False (and a log line) when the item is already idle in this pool.
  bool Return(T item) {
    if (std::find(idle_.begin(), idle_.end(), item) != idle_.end()) {
      log::item(LogItem::PoolDoubleReturn);
      return false;
    }
    if (active_ > 0) --active_;
    if (desc_.onReturn) desc_.onReturn(item);
    if (idle_.size() >= desc_.maxIdle) {
      if (desc_.onDestroy) desc_.onDestroy(item);
    } else {
      idle_.push_back(std::move(item));
    }
    return true;
  }

  // Destroys every idle item.
  void Clear() {
    for (T& item : idle_)
      if (desc_.onDestroy) desc_.onDestroy(item);
    idle_.clear();
  }

  size_t idleCount() const { return idle_.size(); }
  size_t activeCount() const { return active_; }

 private:
  T popIdle() {
    T item = std::move(idle_.back());
    idle_.pop_back();
    return item;
  }
  Desc desc_;
  std::vector<T> idle_;
  size_t active_ = 0;
};

}  // namespace engine
