#pragma once
// An owning list of stage units (actors, projectiles, pickups) that can be walked by index
// while the code it calls removes or appends entries.
//
//   UnitList<Actor>::Walk w(list, UnitList<Actor>::Up);
//   for (w.begin(); w.valid(); w.next()) {
//     Actor& a = w.current();
//     hit(a);                          // may remove any entry, this one included
//     if (w.currentGone()) continue;   // it left the list during the call
//   }
//
// A removal adjusts every open walk, so no walk reads past the list or visits an entry
// twice. An upward walk re-reads the count at every step and so sees appended entries; a
// downward walk starts from the count at its start, so they wait for the next walk.
// Removed entries end their lifetime at once (handles report gone) and are freed by
// `freeRemoved()`, which the registry calls at the end of its frame, so code still running
// on a removed entry finishes safely.

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class UnitList {
 public:
  enum Direction { Up, Down };

  class Walk {
   public:
    Walk(UnitList& list, Direction dir) : list_(list), dir_(dir) { list_.walks_.push_back(this); }
    ~Walk() { list_.walks_.pop_back(); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    void begin() {
      index_ = dir_ == Up ? 0 : static_cast<std::ptrdiff_t>(list_.size()) - 1;
      gone_ = false;
    }
    bool valid() {
      // Clamped at every step: a removal of many entries can leave the index past the end.
      std::ptrdiff_t n = static_cast<std::ptrdiff_t>(list_.size());
      if (dir_ == Down && index_ >= n) index_ = n - 1;
      return index_ >= 0 && index_ < n;
    }
    void next() {
      if (dir_ == Up) {
        if (!gone_) ++index_;  // a removed current entry leaves its successor at the index
      } else {
        --index_;
      }
      gone_ = false;
    }
    // Continues from entry i (a walk that jumped ahead through a spatial index).
    void seek(size_t i) {
      index_ = static_cast<std::ptrdiff_t>(i);
      gone_ = false;
    }
    T& current() const { return *list_.items_[static_cast<size_t>(index_)]; }
    size_t index() const { return static_cast<size_t>(index_); }
    // The current entry has left the list since this step began.
    bool currentGone() const { return gone_; }

   private:
    friend class UnitList;
    void removed(std::ptrdiff_t k) {
      if (k < index_) {
        --index_;
      } else if (k == index_ && !gone_) {
        gone_ = true;
        // Up: the successor now stands at the index. Down: the unvisited entries stay below.
      }
    }
    UnitList& list_;
    Direction dir_;
    std::ptrdiff_t index_ = 0;
    bool gone_ = false;
  };

  UnitList() {
    walks_.reserve(16);
    removed_.reserve(64);
  }
  ~UnitList() {
    for (auto& p : items_) p->endLifetime();
  }
  UnitList(const UnitList&) = delete;
  UnitList& operator=(const UnitList&) = delete;

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T& operator[](size_t i) const { return *items_[i]; }
  bool contains(const T* p) const {
    for (auto& e : items_)
      if (e.get() == p) return true;
    return false;
  }

  T& append(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    setIndex(items_.size() - 1);
    return *items_.back();
  }
  void eraseAt(size_t k) {
    items_[k]->endLifetime();
    removed_.push_back(std::move(items_[k]));
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(k));
    for (size_t i = k; i < items_.size(); ++i) setIndex(i);
    for (Walk* w : walks_) w->removed(static_cast<std::ptrdiff_t>(k));
  }
  // Removes from the end down to `keep` entries.
  void truncate(size_t keep) {
    while (items_.size() > keep) eraseAt(items_.size() - 1);
  }
  void clear() { truncate(0); }
  // Frees what was removed; only when no walk is open, so nothing running on it is freed.
  void freeRemoved() {
    if (walks_.empty()) removed_.clear();
  }
  bool walking() const { return !walks_.empty(); }

 private:
  // Entries that keep their own index (actors, for the spatial index) have it kept here.
  void setIndex(size_t i) {
    if constexpr (requires(T & t) { t.registrySlot.index; }) {
      items_[i]->registrySlot.index = static_cast<uint32_t>(i);
    }
  }
  std::vector<std::unique_ptr<T>> items_;
  std::vector<std::unique_ptr<T>> removed_;
  std::vector<Walk*> walks_;
};
