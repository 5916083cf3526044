#pragma once
// A pool of reusable things (effect objects, projectiles, list cells).
//
//   ObjectPool<Handle<GameObject>> pool({
//       .create = [&] { return Handle<GameObject>(scene.CreateObject("hit", screen)); },
//       .onTake = [](Handle<GameObject>& h) { h->SetActive(true); },
//       .onReturn = [](Handle<GameObject>& h) { h->SetActive(false); },
//       .onDestroy = [&](Handle<GameObject>& h) { if (h) scene.Destroy(h.get()); },
//       .alive = [](const Handle<GameObject>& h) { return !h.gone(); },
//       .initialCapacity = 8, .maxIdle = 32});
//   Handle<GameObject> g = pool.Take();
//   pool.Return(g);   // returning it again is caught, logged and ignored
//
// Beyond maxIdle, returned things are destroyed instead of kept; Grow(n) makes n idle ones
// ahead. Scene objects are pooled by handle, with `alive`: one destroyed while idle (with its
// screen, say) is dropped, not reused.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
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
    std::function<bool(const T&)> alive;  // optional: false drops an idle item unused
    // Whether Return searches the idle items for the one given back (a second return). Off for
    // an owner that knows what is out by itself: the search walks every idle item.
    bool checkReturns = true;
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
    // Dead items are dropped as they come up, not by a walk of every idle one per take.
    std::optional<T> idle;
    while (!idle && !idle_.empty()) {
      T item = popIdle();
      if (!desc_.alive || desc_.alive(item)) idle.emplace(std::move(item));
    }
    T item = idle ? std::move(*idle) : desc_.create();
    ++active_;
    if (desc_.onTake) desc_.onTake(item);
    return item;
  }

  // False (and a log line) when the item is already idle in this pool (with checkReturns).
  bool Return(T item) {
    if (desc_.checkReturns && std::find(idle_.begin(), idle_.end(), item) != idle_.end()) {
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

  // Makes `count` items ahead and keeps them idle, each put through onReturn as a given-back
  // one is (beyond maxIdle none is made).
  void Grow(size_t count) {
    for (size_t i = 0; i < count && idle_.size() < desc_.maxIdle; ++i) {
      T item = desc_.create();
      if (desc_.onReturn) desc_.onReturn(item);
      idle_.push_back(std::move(item));
    }
  }

  // Destroys every idle item.
  void Clear() {
    dropDead();
    for (T& item : idle_)
      if (desc_.onDestroy) desc_.onDestroy(item);
    idle_.clear();
  }

  size_t idleCount() {
    dropDead();
    return idle_.size();
  }
  size_t activeCount() const { return active_; }
  // Whether anything waits, dead items included (idleCount drops those first).
  bool hasIdle() const { return !idle_.empty(); }

 private:
  void dropDead() {
    if (desc_.alive) std::erase_if(idle_, [&](const T& item) { return !desc_.alive(item); });
  }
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
