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
    if (!best || d < bestSqr) {
      best = &c;
      bestSqr = d;
    }
  }
  return best;
}

}  // namespace

Actor* UnitManager::findNearActor(const Actor& actor) {
  return nearest(actors_, actor.position, [&](const Actor& c) {
    return &c != &actor && otherSide(actor, c) && c.hp > 0.0f && !c.isBarricade();
  });
}

Actor* UnitManager::findNearActor(const Actor* actor, Vector3 position) {
  return nearest(actors_, position, [&](const Actor& c) {
    return &c != actor && (!actor || otherSide(*actor, c)) && c.hp > 0.0f;
  });
}

Actor* UnitManager::findNearActor(std::span<const UnitHandle<Actor>> excluded, Vector3 position) {
  // The side is the first entry's (the owner); without it there is no side to keep to.
  const Actor* first = excluded.empty() ? nullptr : excluded.front().get();
  return nearest(actors_, position, [&](const Actor& c) {
    return (!first || otherSide(*first, c)) && c.hp > 0.0f && !checkActor(excluded, &c);
  });
}

Actor* UnitManager::findNearTargetActor(Vector3 position) {
  return nearest(actors_, position, [](const Actor& c) { return c.hp != 0.0f; });
}

Actor* UnitManager::findViewNearActor(const Actor& actor, float angle) {
  Vector3 facing = actor.direction * Vector3::forward();
  float limit = angle * engine::Mathf::PI / 180.0f;
  return nearest(actors_, actor.position, [&](const Actor& c) {
    if (&c == &actor || !otherSide(actor, c) || c.hp <= 0.0f || c.isBarricade()) return false;
    Vector3 dir = (c.position - actor.position).normalized();
    // Rounding can carry the dot product of two unit vectors past 1, where acos is NaN.
    float dot = std::clamp(Vector3::Dot(facing, dir), -1.0f, 1.0f);
    return std::acos(dot) <= limit;
  });
}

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

void UnitManager::collisioncheckall(const Actor* actor, Vector3 position, float radius, const OnDamage& callback) {
  if (!actor || !callback) return;
  UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Up);
  for (w.begin(); w.valid(); w.next()) {
    Actor& c = w.current();
    if (&c == actor || !otherSide(*actor, c) || c.hp <= 0.0f || c.beRelease || c.damageTime >= 0.0f ||
        c.isBarricade())
      continue;
    float reach = c.radius + radius;
    if (groundSqr(c.position, position) <= reach * reach) callback(c);
  }
}

void UnitManager::collisioncheckall(const Actor* actor, Vector3 position, float w, float h,
                                    const OnDamage& callback) {
  if (!actor || !callback) return;
  UnitList<Actor>::Walk walk(actors_, UnitList<Actor>::Up);
  for (walk.begin(); walk.valid(); walk.next()) {
    Actor& c = walk.current();
    if (&c == actor || !otherSide(*actor, c) || c.isBarricade()) continue;
    if (MathUtil::ellipsecircleIntersection(position.x, position.z, w, h, c.position.x, c.position.z, c.radius))
      callback(c);
  }
}

void UnitManager::collisioncheckall(const Actor& actor, const projectile& p, float radius, const OnDamage& callback) {
  if (!callback) return;
  UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Up);
  for (w.begin(); w.valid(); w.next()) {
    Actor& c = w.current();
    if (!otherSide(actor, c)) continue;
    bool hit;
    if (c.isBarricade()) {
      hit = checkBarricade(static_cast<const barricade&>(c), p.position, radius);
    } else {
      float reach = c.radius + radius;
      hit = &c != &actor && groundSqr(c.position, p.position) <= reach * reach;
    }
    if (hit) callback(c);
  }
}

void UnitManager::collisioncheckall(const Actor& actor, const projectile& p, float radius,
                                    const OnProjectile& callback) {
  if (!callback) return;
  UnitList<projectile>::Walk w(projectiles_, UnitList<projectile>::Up);
  for (w.begin(); w.valid(); w.next()) {
    projectile& q = w.current();
    if (&q == &p) continue;
    const Actor* owner = q.owner.get();
    if (owner && !otherSide(actor, *owner)) continue;
    float reach = q.range + radius;
    if (groundSqr(q.position, p.position) <= reach * reach) callback(q);
  }
}

bool UnitManager::inSector(Vector3 p, Vector3 f, float R, float A, Vector3 c, float r) {
  float reach = R + r;
  if (groundSqr(c, p) > reach * reach) return false;
  Vector3 dir = (c - p).normalized();
  if (Vector3::Dot(f, dir) >= std::cos(A / 2.0f * engine::Mathf::Deg2Rad)) return true;
  Vector3 ip;
  Vector3 left = engine::Quaternion::AngleAxis(A / 2.0f, Vector3::up()) * f;
  if (util::InterSectionCircle(c, r, p, p + left * R, ip)) return true;
  Vector3 right = engine::Quaternion::AngleAxis(-A / 2.0f, Vector3::up()) * f;
  return util::InterSectionCircle(c, r, p, p + right * R, ip);
}

void UnitManager::collisioncheckarcall(const Actor* actor, Vector3 position, Vector3 forward, float radius,
                                       float angle, const OnDamage& callback) {
  if (!actor || !callback) return;
  UnitList<Actor>::Walk w(actors_, UnitList<Actor>::Up);
  for (w.begin(); w.valid(); w.next()) {
    Actor& c = w.current();
    if (&c == actor || !otherSide(*actor, c) || c.isBarricade()) continue;
    if (inSector(position, forward, radius, angle, c.position, c.radius)) callback(c);
  }
}

const std::vector<UnitHandle<Actor>>& UnitManager::getRangeInActors(const Actor& actor, Vector3 position,
                                                                    Vector3 forward, float range, float angle) {
  returnActors_.clear();
  for (size_t i = 0; i < actors_.size(); ++i) {
    Actor& c = actors_[i];
    if (&c == &actor || !otherSide(actor, c)) continue;
    if (inSector(position, forward, range, angle, c.position, c.radius)) returnActors_.push_back(c.handle());
  }
  return returnActors_;
}

const std::vector<UnitHandle<ingameobject>>& UnitManager::getRangeInObject(Vector3 position, Vector3 forward,
                                                                           float range, float angle) {
  returnIngameObjects_.clear();
  for (size_t i = 0; i < ingameobjects_.size(); ++i) {
    ingameobject& o = ingameobjects_[i];
    if (inSector(position, forward, range, angle, o.position, 0.5f)) returnIngameObjects_.push_back(o.handle());
  }
  return returnIngameObjects_;
}

bool UnitManager::checkBarricade(const barricade& b, Vector3 position, float radius) {
  if (b.mask == 0) return false;
  // The central box: full sizes 0.605 x 0 x 0.587, bounds included.
  Vector3 c = b.position;
  Vector3 ext = Vector3(0.605f, 0.0f, 0.587f) * 0.5f;
  Vector3 lo = c - ext;
  Vector3 hi = c + ext;
  if (position.x >= lo.x && position.x <= hi.x && position.y >= lo.y && position.y <= hi.y && position.z >= lo.z &&
      position.z <= hi.z)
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
