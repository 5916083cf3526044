// Target and hit queries: each walks one list, filters by side, life and kind, and measures
// on the ground (x and z, squared). Among equal candidates the earlier entry wins.
#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/utilGround.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "stage/UnitManager.h"

using engine::Vector3;

namespace {

float groundSqr(Vector3 a, Vector3 b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

bool otherSide(const Actor& a, const Actor& c) { return a.team != c.team; }

// The nearest candidate that passes `keep`, ties to the earlier entry.
template <class Keep>
Actor* nearest(const UnitList<Actor>& actors, Vector3 from, Keep keep) {
  Actor* best = nullptr;
  float bestSqr = 0.0f;
  for (size_t i = 0; i < actors.size(); ++i) {
    Actor& c = actors[i];
    if (!keep(c)) continue;
    float d = groundSqr(c.position, from);
    if (d != d) continue;  // a broken position would hold the lead against everyone
    if (!best || d < bestSqr) {
      best = &c;
      bestSqr = d;
    }
  }
  return best;
}

}  // namespace

// Rings of cells outwards from the point's cell, until no cell left can hold anything as
// near as the best so far; the best is the smallest (distance, list index), as in the walk.
template <class Keep>
Actor* UnitManager::nearestActor(Vector3 from, Keep keep) {
  if (!gridOn_ || actors_.size() < 16) return nearest(actors_, from, keep);
  Actor* best = nullptr;
  float bestSqr = 0.0f;
  auto consider = [&](Actor* c) {
    if (!keep(*c)) return;
    float d = groundSqr(c->position, from);
    if (d != d) return;
    // The grid hands over actors by cell, not in list order, so the tie that the plain walk
    // settles by its strict comparison has to be settled here by list index.
    if (!best || d < bestSqr || (d == bestSqr && c->registrySlot.index < best->registrySlot.index)) {
      best = c;
      bestSqr = d;
    }
  };
  const int32_t cx = ActorGrid::cellOf(from.x), cz = ActorGrid::cellOf(from.z);
  // Cells to the farthest edge of the filed range: with cx 2, minX -3 and maxX 10 the x part is
  // max(5, 8) = 8. The 64-bit casts keep the differences from overflowing, and the final 0 keeps
  // the point's own cell in the search.
  const int64_t rings = std::max({int64_t(cx) - grid_.minX(), int64_t(grid_.maxX()) - cx,
                                  int64_t(cz) - grid_.minZ(), int64_t(grid_.maxZ()) - cz, int64_t(0)});
  // A cell costs about what a few list entries cost: far targets are found by the walk.
  const size_t budget = actors_.size() / 2 + 16;
  size_t cells = 0;
  for (int64_t k = 0; k <= rings; ++k) {
    // An actor in ring 1 can stand just across a cell border, so stopping is considered from ring
    // 2 on. At k = 3 the clear distance is 1.99 cells, and a best at 1.5 cells ends the search.
    // The strict comparison leaves room for an equally near actor with a lower index.
    if (best && k >= 2) {
      // Every cell of ring k is at least k - 1 whole cells away (less a hair for rounding).
      float clear = (static_cast<float>(k - 1) - 0.01f) * ActorGrid::kCell;
      if (bestSqr < clear * clear) break;
    }
    // Ring k has 8k cells, so the running total goes 1, 9, 25, 49. With 40 actors the budget is
    // 36: ring 3 would exceed it, and the list walk starts over without the best so far.
    cells += k == 0 ? 1 : static_cast<size_t>(8 * k);
    if (cells > budget) return nearest(actors_, from, keep);
    const int32_t r = static_cast<int32_t>(k);
    if (r == 0) {
      grid_.visitCell(cx, cz, consider);
      continue;
    }
    // The two rows take the corners and the two columns below leave them out, so no cell is
    // visited twice: for r = 1 that is 6 + 2 = 8 cells.
    for (int32_t x = cx - r; x <= cx + r; ++x) {
      grid_.visitCell(x, cz - r, consider);
      grid_.visitCell(x, cz + r, consider);
    }
    for (int32_t z = cz - r + 1; z <= cz + r - 1; ++z) {
      grid_.visitCell(cx - r, z, consider);
      grid_.visitCell(cx + r, z, consider);
    }
  }
  return best;
}

Actor* UnitManager::findNearActor(const Actor& actor) {
  return nearestActor(actor.position, [&](const Actor& c) {
    return &c != &actor && otherSide(actor, c) && c.hp > 0.0f && !c.isBarricade();
  });
}

// Without an actor the side test falls away and any actor with hp left qualifies. Barricades
// qualify too, unlike in the overload above.
Actor* UnitManager::findNearActor(const Actor* actor, Vector3 position) {
  return nearestActor(position, [&](const Actor& c) {
    return &c != actor && (!actor || otherSide(*actor, c)) && c.hp > 0.0f;
  });
}

Actor* UnitManager::findNearActor(std::span<const UnitHandle<Actor>> excluded, Vector3 position) {
  // The side is the first entry's (the owner); without it there is no side to keep to.
  const Actor* first = excluded.empty() ? nullptr : excluded.front().get();
  return nearestActor(position, [&](const Actor& c) {
    return (!first || otherSide(*first, c)) && c.hp > 0.0f && !checkActor(excluded, &c);
  });
}

Actor* UnitManager::findNearTargetActor(Vector3 position) {
  return nearestActor(position, [](const Actor& c) { return c.hp != 0.0f; });
}

// The angle is measured to each side of the facing, so 30 opens a cone of 60 degrees, whereas
// inSector takes the full opening. With 60 the limit is about 1.047 radians, and a target 45
// degrees off (0.785) passes.
Actor* UnitManager::findViewNearActor(const Actor& actor, float angle) {
  Vector3 facing = actor.direction * Vector3::forward();
  float limit = angle * engine::Mathf::PI / 180.0f;
  return nearestActor(actor.position, [&](const Actor& c) {
    if (&c == &actor || !otherSide(actor, c) || c.hp <= 0.0f || c.isBarricade()) return false;
    Vector3 dir = (c.position - actor.position).normalized();
    // Rounding can carry the dot product of two unit vectors past 1, where acos is NaN.
    float dot = std::clamp(Vector3::Dot(facing, dir), -1.0f, 1.0f);
    return std::acos(dot) <= limit;
  });
}

// Measures p from each edge's midpoint along the edge's perpendicular; a positive value is
// outside. The corner order in viewCorners matters, because running round the other way would swap
// inside and outside.
bool UnitManager::inView(Vector3 p) const {
  static constexpr int edges[4][2] = {{0, 1}, {2, 3}, {1, 2}, {3, 0}};
  for (const auto& e : edges) {
    Vector3 a = viewCorners[e[0]];
    Vector3 b = viewCorners[e[1]];
    Vector3 n = MathUtil::Perp((b - a).normalized());
    Vector3 m = (a + b) / 2.0f;
    float v = Vector3::Dot(n, p - m);
    if (v > 0.0f) return false;
    if (v == 0.0f) return true;
  }
  return true;
}

Actor* UnitManager::FindRandomTarget(const Actor* actor) {
  size_t count = actors_.size();
  if (count == 0) return nullptr;
  // One draw serves both passes, so a call advances the random sequence at most once. With 10
  // actors and start 7 the order is 7, 8, 9, 0 and on to 6, first for targets in view, then for
  // targets anywhere.
  size_t start = random_.Index(count);
  auto keep = [&](const Actor& c) {
    return &c != actor && (!actor || otherSide(*actor, c)) && c.hp > 0.0f && !c.isBarricade();
  };
  for (size_t k = 0; k < count; ++k) {
    Actor& c = actors_[(start + k) % count];
    if (keep(c) && inView(c.position)) return &c;
  }
  for (size_t k = 0; k < count; ++k) {
    Actor& c = actors_[(start + k) % count];
    if (keep(c)) return &c;
  }
  return nullptr;
}

void UnitManager::collisioncheckall(const Actor* actor, Vector3 position, float radius,
                                    const OnDamage& callback) {
  if (!actor || !callback) return;
  // The box has to take in actors whose centre is outside the radius but whose edge is inside it.
  // With radius 1.5 and a largest actor radius of 0.5 it extends 2.0 each way.
  float reach = std::fabs(radius) + grid_.maxRadius();
  sweepActors(
      around(position, reach, reach),
      [&](const Actor& c) {
        // An actor with damageTime at 0 or above is passed over here. The ellipse, projectile and
        // arc queries below test neither that nor hp or beRelease, so their callbacks can be
        // handed actors with no hp left.
        if (&c == actor || !otherSide(*actor, c) || c.hp <= 0.0f || c.beRelease || c.damageTime >= 0.0f ||
            c.isBarricade())
          return false;
        float r = c.radius + radius;
        return groundSqr(c.position, position) <= r * r;
      },
      [&](Actor& c) {
        callback(c);
        // True tells sweepActors that outside code has run: it re-files this actor and goes on by
        // list, since the callback may have moved or removed actors or refilled scratch_.
        return true;
      });
}

void UnitManager::collisioncheckall(const Actor* actor, Vector3 position, float w, float h,
                                    const OnDamage& callback) {
  if (!actor || !callback) return;
  sweepActors(
      around(position, std::fabs(w) + grid_.maxRadius(), std::fabs(h) + grid_.maxRadius()),
      [&](const Actor& c) {
        if (&c == actor || !otherSide(*actor, c) || c.isBarricade()) return false;
        return MathUtil::ellipsecircleIntersection(position.x, position.z, w, h, c.position.x, c.position.z,
                                                   c.radius);
      },
      [&](Actor& c) {
        callback(c);
        return true;
      });
}

void UnitManager::collisioncheckall(const Actor& actor, const projectile& p, float radius,
                                    const OnDamage& callback) {
  if (!callback) return;
  // A barricade is touched only within a cell's half sizes (0.605, 0.587) plus the radius.
  float reach = std::fabs(radius) + std::max(grid_.maxRadius(), 0.61f);
  sweepActors(
      around(p.position, reach, reach),
      [&](const Actor& c) {
        if (!otherSide(actor, c)) return false;
        if (c.isBarricade()) return checkBarricade(static_cast<const barricade&>(c), p.position, radius);
        float r = c.radius + radius;
        return &c != &actor && groundSqr(c.position, p.position) <= r * r;
      },
      [&](Actor& c) {
        callback(c);
        return true;
      });
}

void UnitManager::collisioncheckall(const Actor& actor, const projectile& p, float radius,
                                    const OnProjectile& callback) {
  if (!callback) return;
  UnitList<projectile>::Walk w(projectiles_, UnitList<projectile>::Up);
  for (w.begin(); w.valid(); w.next()) {
    projectile& q = w.current();
    if (&q == &p) continue;
    // The reach first: it reads only the shot, where the owner's side reads its handle.
    float reach = q.range + radius;
    // Written as a negated <= so that a NaN distance is rejected as well; a plain > would let it
    // through.
    if (!(groundSqr(q.position, p.position) <= reach * reach)) continue;
    const Actor* owner = q.owner.get();
    // A shot whose owner is gone has no side to compare and still goes to the callback.
    if (owner && !otherSide(actor, *owner)) continue;
    callback(q);
  }
}

bool UnitManager::inSector(Vector3 p, Vector3 f, float R, float A, Vector3 c, float r) {
  float reach = R + r;
  if (groundSqr(c, p) > reach * reach) return false;
  Vector3 dir = (c - p).normalized();
  if (Vector3::Dot(f, dir) >= std::cos(A / 2.0f * engine::Mathf::Deg2Rad)) return true;
  Vector3 ip;
  // A circle centred outside the opening can still overlap it, so it is tested against both edges.
  // AngleAxis takes degrees, hence no conversion as for std::cos.
  Vector3 left = engine::Quaternion::AngleAxis(A / 2.0f, Vector3::up()) * f;
  if (util::InterSectionCircle(c, r, p, p + left * R, ip)) return true;
  Vector3 right = engine::Quaternion::AngleAxis(-A / 2.0f, Vector3::up()) * f;
  return util::InterSectionCircle(c, r, p, p + right * R, ip);
}

void UnitManager::collisioncheckarcall(const Actor* actor, Vector3 position, Vector3 forward, float radius,
                                       float angle, const OnDamage& callback) {
  if (!actor || !callback) return;
  float reach = std::fabs(radius) + grid_.maxRadius();
  sweepActors(
      around(position, reach, reach),
      [&](const Actor& c) {
        if (&c == actor || !otherSide(*actor, c) || c.isBarricade()) return false;
        return inSector(position, forward, radius, angle, c.position, c.radius);
      },
      [&](Actor& c) {
        callback(c);
        return true;
      });
}

const std::vector<UnitHandle<Actor>>& UnitManager::getRangeInActors(const Actor& actor, Vector3 position,
                                                                    Vector3 forward, float range,
                                                                    float angle) {
  returnActors_.clear();
  float reach = std::fabs(range) + grid_.maxRadius();
  sweepActors(
      around(position, reach, reach),
      [&](const Actor& c) {
        if (&c == &actor || !otherSide(actor, c)) return false;
        return inSector(position, forward, range, angle, c.position, c.radius);
      },
      [&](Actor& c) {
        returnActors_.push_back(c.handle());
        // Storing a handle runs no outside code, so the gathered candidates stay valid and the
        // sweep needs no switch to the list walk.
        return false;
      });
  return returnActors_;
}

const std::vector<UnitHandle<ingameobject>>& UnitManager::getRangeInObject(Vector3 position, Vector3 forward,
                                                                           float range, float angle) {
  returnIngameObjects_.clear();
  for (size_t i = 0; i < ingameobjects_.size(); ++i) {
    ingameobject& o = ingameobjects_[i];
    // Each object counts as a circle of radius 0.5, so a range of 3 takes in centres up to 3.5
    // away.
    if (inSector(position, forward, range, angle, o.position, 0.5f))
      returnIngameObjects_.push_back(o.handle());
  }
  return returnIngameObjects_;
}

bool UnitManager::checkBarricade(const barricade& b, Vector3 position, float radius) {
  if (b.mask == 0) return false;
  // The central box: full sizes 0.605 x 0 x 0.587, bounds included.
  Vector3 c = b.position;
  Vector3 ext = Vector3(0.605f, 0.0f, 0.587f) * 0.5f;
  // With c.x at 10 the box runs from 9.6975 to 10.3025, while the sides further down stand at
  // 9.395 and 10.605. The zero height means position.y has to equal c.y here; at another height
  // the sides decide.
  Vector3 lo = c - ext;
  Vector3 hi = c + ext;
  if (position.x >= lo.x && position.x <= hi.x && position.y >= lo.y && position.y <= hi.y &&
      position.z >= lo.z && position.z <= hi.z)
    return true;
  // The cell's four sides, half sizes 0.605 and 0.587; all four whatever the mask.
  const float hx = 0.605f;
  const float hz = 0.587f;
  const Vector3 sides[4][2] = {
      {{c.x - hx, c.y, c.z + hz}, {c.x - hx, c.y, c.z - hz}},
      {{c.x + hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z - hz}},
      {{c.x - hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z + hz}},
      {{c.x - hx, c.y, c.z - hz}, {c.x + hx, c.y, c.z - hz}},
  };
  Vector3 ip;
  for (const auto& s : sides)
    if (util::InterSectionCircleCenter(position, radius, s[0], s[1], ip)) return true;
  return false;
}
