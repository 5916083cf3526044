#pragma once
// A spatial hash of the stage's actors on the ground (x/z), so the registry's queries and
// the contact step look at the actors near a point instead of all of them.
//
//   grid.insert(actor);               // filed by its position
//   grid.update(actor);               // after it moved or its radius changed
//   grid.visitBox(x0, z0, x1, z1, limit, [](Actor* a) { ... });
//
// Cells are kCell wide; cells far apart share buckets of a fixed table, and a visit calls
// only the actors of the cells asked for, each once; callers measure and order what they get.
// Nothing is allocated once the buckets have grown to the stage's crowd.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "actors/Actor.h"
#include "stage/UnitList.h"

class ActorGrid {
 public:
  static constexpr float kCell = 1.0f;
  static constexpr uint32_t kBuckets = 4096;

  ActorGrid() : buckets_(kBuckets) {
    // Room for a packed crowd in every cell, so a crowd walking into new cells allocates nothing.
    for (auto& b : buckets_) b.reserve(8);
  }

  void insert(Actor& a);
  void remove(Actor& a);
  void update(Actor& a);
  // Files every actor anew (bounds and largest radius recomputed).
  void rebuild(const UnitList<Actor>& actors);
  void clear();

  // The largest radius (by its size) filed since the last rebuild.
  float maxRadius() const { return maxRadius_; }
  bool empty() const { return count_ == 0; }
  static int32_t cellOf(float v);

  // Calls f for the actors filed in the cells that cover the box; false, calling nothing,
  // when that is more than `limit` cells.
  template <class F>
  bool visitBox(float x0, float z0, float x1, float z1, size_t limit, F&& f) const {
    int32_t cx0 = cellOf(x0), cx1 = cellOf(x1), cz0 = cellOf(z0), cz1 = cellOf(z1);
    if (cx0 < minX_) cx0 = minX_;
    if (cz0 < minZ_) cz0 = minZ_;
    if (cx1 > maxX_) cx1 = maxX_;
    if (cz1 > maxZ_) cz1 = maxZ_;
    if (cx0 > cx1 || cz0 > cz1) return true;
    int64_t cells = (int64_t(cx1) - cx0 + 1) * (int64_t(cz1) - cz0 + 1);
    if (cells > static_cast<int64_t>(limit)) return false;
    for (int32_t cz = cz0; cz <= cz1; ++cz)
      for (int32_t cx = cx0; cx <= cx1; ++cx) visitCell(cx, cz, f);
    return true;
  }
  // Calls f for the actors filed in exactly that cell.
  template <class F>
  void visitCell(int32_t cx, int32_t cz, F&& f) const {
    for (const Entry& e : buckets_[bucketOf(cx, cz)])
      if (e.cellX == cx && e.cellZ == cz) f(e.actor);
  }
  // The filed actors' cell bounds (empty grid: min above max).
  int32_t minX() const { return minX_; }
  int32_t maxX() const { return maxX_; }
  int32_t minZ() const { return minZ_; }
  int32_t maxZ() const { return maxZ_; }

 private:
  static uint32_t bucketOf(int32_t cx, int32_t cz) {
    // A 64 x 64 torus of cells: neighbours never share a bucket, only cells 64 apart do.
    return (static_cast<uint32_t>(cx) & 63u) | ((static_cast<uint32_t>(cz) & 63u) << 6);
  }
  void file(Actor& a);
  void unfile(Actor& a);
  void grow(int32_t cx, int32_t cz, float radius);
  void resetBounds();

  // The cell is kept beside the actor, so a visit skips a bucket's other cells without
  // reading their actors.
  struct Entry {
    Actor* actor;
    int32_t cellX, cellZ;
  };
  std::vector<std::vector<Entry>> buckets_;
  size_t count_ = 0;
  float maxRadius_ = 0.0f;
  int32_t minX_ = 0, maxX_ = -1, minZ_ = 0, maxZ_ = -1;
};
