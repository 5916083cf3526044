/*
 * Files actors into buckets by the cell they stand in and tracks the cell range and largest radius
 * in use. An actor's registrySlot records its bucket and entry, and a bucket of -1 means not
 * filed; insert, remove and update test that first. An actor that moves must go through update or
 * rebuild before its cell is right again.
 */
#include "stage/ActorGrid.h"

#include <cmath>

#include "stage/Prefetch.h"

int32_t ActorGrid::cellOf(float v) {
  // Far or broken positions land in the outermost cells instead of overflowing.
  float c = std::floor(v / kCell);
  // Written as a negated test so that NaN, which fails this comparison too, is caught and goes to
  // cell 0.
  if (!(c > -1.0e9f)) return c != c ? 0 : -1000000000;
  if (c > 1.0e9f) return 1000000000;
  return static_cast<int32_t>(c);
}

// A maximum below the minimum marks the range as empty; grow then takes the first cell as both.
void ActorGrid::resetBounds() {
  minX_ = minZ_ = 0;
  maxX_ = maxZ_ = -1;
  maxRadius_ = 0.0f;
}

void ActorGrid::grow(int32_t cx, int32_t cz, float radius) {
  if (minX_ > maxX_) {
    minX_ = maxX_ = cx;
    minZ_ = maxZ_ = cz;
  } else {
    if (cx < minX_) minX_ = cx;
    if (cx > maxX_) maxX_ = cx;
    if (cz < minZ_) minZ_ = cz;
    if (cz > maxZ_) maxZ_ = cz;
  }
  if (std::fabs(radius) > maxRadius_) maxRadius_ = std::fabs(radius);
}

void ActorGrid::file(Actor& a) {
  auto& slot = a.registrySlot;
  slot.cellX = cellOf(a.position.x);
  slot.cellZ = cellOf(a.position.z);
  uint32_t b = bucketOf(slot.cellX, slot.cellZ);
  slot.bucket = static_cast<int32_t>(b);
  slot.entry = static_cast<uint32_t>(buckets_[b].size());
  buckets_[b].push_back({&a, slot.cellX, slot.cellZ});
  grow(slot.cellX, slot.cellZ, a.radius);
}

// Moves the last entry into the gap: removing A from A, B, C leaves C, B, and C's entry becomes 0.
void ActorGrid::unfile(Actor& a) {
  auto& slot = a.registrySlot;
  auto& bucket = buckets_[static_cast<size_t>(slot.bucket)];
  const Entry last = bucket.back();
  bucket[slot.entry] = last;
  last.actor->registrySlot.entry = slot.entry;
  bucket.pop_back();
  slot.bucket = -1;
}

void ActorGrid::insert(Actor& a) {
  if (a.registrySlot.bucket >= 0) return;
  file(a);
  ++count_;
}

void ActorGrid::remove(Actor& a) {
  if (a.registrySlot.bucket < 0) return;
  unfile(a);
  --count_;
}

void ActorGrid::update(Actor& a) {
  if (a.registrySlot.bucket < 0) return;
  int32_t cx = cellOf(a.position.x), cz = cellOf(a.position.z);
  if (cx != a.registrySlot.cellX || cz != a.registrySlot.cellZ) {
    unfile(a);
    file(a);
  } else {
    grow(cx, cz, a.radius);
  }
}

void ActorGrid::clear() {
  for (auto& b : buckets_) {
    for (const Entry& e : b) e.actor->registrySlot.bucket = -1;
    b.clear();
  }
  count_ = 0;
  resetBounds();
}

// Since remove leaves the bounds wide, they are reset and grown again here over the listed actors.
void ActorGrid::rebuild(const UnitList<Actor>& actors) {
  constexpr size_t kAhead = 4;
  resetBounds();
  for (size_t i = 0; i < actors.size(); ++i) {
    if (i + kAhead < actors.size()) prefetchUnit(&actors[i + kAhead]);
    Actor& a = actors[i];
    if (a.registrySlot.bucket < 0) {
      file(a);
      ++count_;
    } else {
      update(a);
    }
  }
}
