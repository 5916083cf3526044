#pragma once
// A map that enumerates its entries in insertion order and keeps the first value of a key.
//
//   SOTable::OrderedMap<int32_t, int32_t> m;
//   m.add(4, 0);             // true: inserted
//   m.add(4, 9);             // false: the first value of a key stays
//   const int32_t* v = m.find(4);   // nullptr when absent
//   for (const auto& [key, value] : m) ...   // insertion order
//
// Tables enumerate their rows through it: callers rely on stored order, so a sorted or
// hashed map would not do.

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace SOTable {

template <class Key, class Value>
class OrderedMap {
 public:
  using Entry = std::pair<Key, Value>;

  // Adds the entry unless the key is present; says whether it was added.
  bool add(const Key& key, Value value) {
    if (index_.count(key) != 0) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
  }

  const Value* find(const Key& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool contains(const Key& key) const { return index_.count(key) != 0; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Entry& at(std::size_t position) const { return entries_.at(position); }
  void clear() {
    entries_.clear();
    index_.clear();
  }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::map<Key, std::size_t> index_;
};

}  // namespace SOTable
