/*
 * Lays walls along the four sides of a cell rectangle and merges their open edges into runs. build
 * picks the centre, sizes the cell table and has laySide fill it, then passes over it twice: once
 * to mark open edges, once to let takeRun collapse them. The table's pointers refer to walls that
 * barricades owns, so they are good only while those live.
 */
#include "stage/BossArena.h"

namespace {

constexpr int32_t kLeft = 1, kRight = 2, kPrevRow = 4, kNextRow = 8;

// The cells after (r, c) along (dr, dc) that hold a wall with `bit`: each loses the bit.
int32_t takeRun(BossArena& a, int32_t r, int32_t c, int32_t dr, int32_t dc, int32_t bit) {
  int32_t count = 0;
  for (r += dr, c += dc; r < a.height && c < a.width; r += dr, c += dc) {
    barricade* b = a.at(r, c);
    // An empty cell or one without the bit ends the run. The starting cell keeps its own bit and
    // is not counted.
    if (!b || !(b->mask & bit)) break;
    b->mask &= ~bit;
    ++count;
  }
  return count;
}

void laySide(BossArena& a, const WorldLimits& limits, int32_t r0, int32_t c0, int32_t dr, int32_t dc,
             int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const int32_t r = r0 + k * dr, c = c0 + k * dc;
    barricade*& cell = a.cells[static_cast<size_t>(r * a.width + c)];
    if (cell) continue;  // a corner keeps its first wall
    const float x = a.x0 + static_cast<float>(c) * BossArena::kCellX;
    const float z = a.z0 + static_cast<float>(r) * BossArena::kCellZ;
    if (!BossArena::visible(limits, x, z)) continue;
    auto wall = std::make_unique<barricade>();
    wall->_id = 0;
    wall->position = engine::Vector3(x, 0.01f, z);
    wall->firstPosition = wall->position;
    // The pointer survives growth of the vector below, which moves the owning pointers and not the
    // walls.
    cell = wall.get();
    a.barricades.push_back(std::move(wall));
  }
}

}  // namespace

// A point exactly on a limit is still visible. The ground's top is its larger z, unlike the
// arena's own top.
bool BossArena::visible(const WorldLimits& l, float x, float z) {
  if (l.isLeftlimit && x < l.leftlimit) return false;
  if (l.isRightlimit && x > l.rightlimit) return false;
  if (l.isToplimit && z > l.toplimit) return false;
  if (l.isBottomlimit && z < l.bottomlimit) return false;
  return true;
}

BossArena BossArena::build(int32_t width, int32_t height, engine::Vector3 viewCentre, const WorldLimits& l) {
  BossArena a;
  a.width = width > 0 ? width : 1;
  a.height = height > 0 ? height : 1;
  const float W = static_cast<float>(a.width) * kCellX;
  const float H = static_cast<float>(a.height) * kCellZ;
  a.cx = viewCentre.x;
  a.cz = viewCentre.z;
  // The ground must be wider than the arena: 10 cells need more than 12.1 units, or the view's
  // centre stays.
  if (l.isLeftlimit && l.isRightlimit && (l.rightlimit - l.leftlimit) > W)
    a.cx = l.leftlimit + (l.rightlimit - l.leftlimit) / 2.0f;
  // Holds for every ground whose top lies above its bottom, whatever the arena's height.
  if (l.isToplimit && l.isBottomlimit && (l.toplimit - l.bottomlimit) > -H)
    a.cz = l.bottomlimit + (l.toplimit - l.bottomlimit) / 2.0f;
  a.x0 = a.cx - W / 2.0f;
  a.z0 = a.cz - H / 2.0f;
  a.left = a.x0 + 0.605f;
  // Half a cell inside the last column: with 10 columns that column is at cx + 4.84 and the bound
  // at cx + 4.235.
  a.right = a.cx + W / 2.0f - 1.815f;
  a.top = a.z0 - 0.587f;
  a.bottom = a.cz + H / 2.0f - 1.761f;

  a.cells.assign(static_cast<size_t>(a.width) * static_cast<size_t>(a.height), nullptr);
  laySide(a, l, 0, 0, 0, 1, a.width);
  laySide(a, l, a.height - 1, 0, 0, 1, a.width);
  laySide(a, l, 0, 0, 1, 0, a.height);
  laySide(a, l, 0, a.width - 1, 1, 0, a.height);

  for (int32_t r = 0; r < a.height; ++r) {
    for (int32_t c = 0; c < a.width; ++c) {
      barricade* b = a.at(r, c);
      if (!b) continue;
      if (c == 0 || !a.at(r, c - 1)) b->mask |= kLeft;
      if (c == a.width - 1 || !a.at(r, c + 1)) b->mask |= kRight;
      if (r == 0 || !a.at(r - 1, c)) b->mask |= kPrevRow;
      if (r == a.height - 1 || !a.at(r + 1, c)) b->mask |= kNextRow;
    }
  }
  // Runs need the finished masks of the cells ahead, hence a second pass; row-major order meets a
  // run's first cell before the rest. In a full 10 x 20 ring, cell (0, 0) keeps the outer edge
  // with width 9 and (0, 1) the inner edge with width 7.
  for (int32_t r = 0; r < a.height; ++r) {
    for (int32_t c = 0; c < a.width; ++c) {
      barricade* b = a.at(r, c);
      if (!b) continue;
      if (b->mask & kNextRow) b->width = takeRun(a, r, c, 0, 1, kNextRow);
      if (b->mask & kPrevRow) b->width = takeRun(a, r, c, 0, 1, kPrevRow);
      if (b->mask & kLeft) b->height = takeRun(a, r, c, 1, 0, kLeft);
      if (b->mask & kRight) b->height = takeRun(a, r, c, 1, 0, kRight);
    }
  }
  return a;
}
