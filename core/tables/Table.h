#pragma once
// The common part of every data table: stored rows, a version and a lazily built map.
//
//   class stage : public Table<StageInfo, int32_t> { ... GetStageInfo(id) { return find(id); } };
//   stage t;
//   t.setItems({row1, row2});            // or readTable() from a stored document
//   const StageInfo* s = t.find(3);      // nullptr when no row has the key
//   for (const auto& [id, row] : t.all()) ...   // stored order, first row of a key only
//
// The map is built on the first lookup and never rebuilt: rows are read-only after
// loading, so the row pointers it hands out live as long as the table.
// Row is a TableRow (TableRow.h): it gives `key()` and `Init(version)`, which stamps mVersion.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/tables/OrderedMap.h"

namespace SOTable {

template <class RowT, class KeyT>
class Table {
 public:
  using Row = RowT;
  using Key = KeyT;
  using Dic = OrderedMap<Key, const Row*>;

  Table() = default;
  // The map points into the rows: a copy would point into the original. Moving keeps them.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  Table(Table&&) = default;
  Table& operator=(Table&&) = default;

  // The table's version: 1 when made, raised by Reset.
  int32_t mVersion = 1;

  // The stored rows in authoring order (later rows of a key included).
  const std::vector<Row>& items() const { return items_; }
  // Replaces the rows; only for loading and for tests, before any lookup.
  void setItems(std::vector<Row> rows) {
    items_ = std::move(rows);
    dic_.reset();
  }

  // The row of a key, or nullptr.
  const Row* find(const Key& key) {
    const Dic& dic = all();
    const Row* const* found = dic.find(key);
    return found ? *found : nullptr;
  }

  // Every key's first row, in stored order; built on first use.
  const Dic& all() {
    if (!dic_) setDic();
    return *dic_;
  }

  // Builds the map: each row is stamped with the table's version, the first row of a key wins.
  void setDic() {
    dic_.emplace();
    for (Row& row : items_) {
      row.Init(mVersion);
      dic_->add(row.key(), &row);
    }
  }

  bool dicBuilt() const { return dic_.has_value(); }

  // Raises the version only; the map and every lookup stay as they were.
  void Reset() { ++mVersion; }

 private:
  std::vector<Row> items_;
  std::optional<Dic> dic_;
};

}  // namespace SOTable
