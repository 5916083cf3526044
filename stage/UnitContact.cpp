// Contact collision: actors are circles on the ground that push each other apart by weight;
// the player takes contact damage from the enemies it touches.
#include <cmath>

#include "stage/UnitManager.h"

using engine::Vector3;

namespace {

// As the other party, an actor with a radius this small or smaller is never touched or pushed.
constexpr float kMinRadius = 0.01f;
constexpr float kPushFactor = 3.0f;
constexpr float kMinShare = 0.1f;
constexpr float kArenaMargin = 0.01f;

// Squared distance with height ignored; callers compare it with a squared reach, which saves the
// root.
float groundSqr(Vector3 a, Vector3 b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// An actor in either of these actions can still push and be pushed; only its contact damage is
// off.
bool dealsContactDamage(const Actor& a) {
  return !a.isAction(Actor::baseActions[2]) && !a.isAction("appear");
}

void contactDamage(Actor& to, const Actor& from) {
  to.OnDamage(from.getAttk(), std::nullopt, engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0, false);
}

}  // namespace

// Keeps the whole circle inside: with the left wall at -5 and radius 0.5, x stops at -4.49. Top is
// the low z side and bottom the high one. A corrected actor is also put at height 0.
void UnitManager::clampToArena(Actor& a) const {
  float r = a.radius + kArenaMargin;
  Vector3& p = a.position;
  if (p.x < arena.barricadeLeft + r) p = {arena.barricadeLeft + r, 0.0f, p.z};
  if (p.x > arena.barricadeRight - r) p = {arena.barricadeRight - r, 0.0f, p.z};
  if (p.z > arena.barricadeBottom - r) p = {p.x, 0.0f, arena.barricadeBottom - r};
  if (p.z < arena.barricadeTop + r) p = {p.x, 0.0f, arena.barricadeTop + r};
}

bool UnitManager::collisionprocess(Actor& a, float delta) {
  if (a.isBarricade() || a.isPet()) return false;
  // Only a boss fight's walled arena holds actors in: a lock without walls (a scripted walk)
  // has bounds that may be stale.
  const bool clamp = arena.isLock && arena.useBarricade;
  bool result = false;
  // Adding the largest radius in the index makes the search box wide enough for any partner: 0.5
  // and a maximum of 2 search 2.5 each way. The exact circle test follows.
  float reach = std::fabs(a.radius) + grid_.maxRadius();
  sweepActors(
      around(a.position, reach, reach),
      [&](const Actor& o) {
        if (o.isBarricade() || o.isPet() || &o == &a || o.hp <= 0.0f || o.radius <= kMinRadius) return false;
        float r = o.radius + a.radius;
        return groundSqr(a.position, o.position) <= r * r;
      },
      [&](Actor& o) {
        bool outside = false;
        // Either side may be the player, so damage is tested both ways; the result turns true only
        // when `a` is the player and touches someone.
        if (isPlayer(a)) {
          result = true;
          if (a.team != o.team && dealsContactDamage(o)) {
            contactDamage(a, o);
            outside = true;
          }
        }
        if (isPlayer(o) && a.team != o.team && dealsContactDamage(a)) {
          contactDamage(o, a);
          outside = true;
        }
        Vector3 d = Vector3(o.position.x - a.position.x, 0.0f, o.position.z - a.position.z).normalized();
        float sum = a.weight + o.weight;
        // Weight 3 against 1 gives a share of 0.75, while 5 against 95 gives 0.05 and is cut to 0,
        // so light actors do not budge heavy ones. Two weightless actors avoid a division by zero.
        float s = sum == 0.0f ? 0.0f : a.weight / sum;
        if (s < kMinShare) s = 0.0f;
        // Only `o` moves here; `a` is pushed on the other's turn.
        o.position += d * (a.radius + o.radius) * s * delta * a.speed * kPushFactor;
        if (clamp) clampToArena(o);
        // Reported after the clamp, so that the final position is the one recorded.
        moved(o);
        return outside;
      });
  if (clamp) {
    clampToArena(a);
    moved(a);
  }
  return result;
}

// A wider test that moves nobody: radii 0.4 for `a` and 0.5 for `o` reach 1.0, not 0.9.
bool UnitManager::collisionCheck(const Actor& a, const Actor& o) const {
  if (a.isBarricade() || a.isPet()) return false;
  if (o.isBarricade() || o.hp <= 0.0f || &o == &a) return false;
  if (o.radius <= kMinRadius) return false;
  float reach = o.radius + 1.25f * a.radius;
  return groundSqr(a.position, o.position) <= reach * reach;
}

Actor* UnitManager::collisioncheck(Actor& a) {
  auto overlaps = [&](const Actor& o) {
    if (o.isBarricade() || &o == &a || o.radius <= kMinRadius) return false;
    float r = o.radius + a.radius;
    return groundSqr(a.position, o.position) <= r * r;
  };
  float reach = std::fabs(a.radius) + grid_.maxRadius();
  // A true return with an empty list means nobody overlaps; the full scan runs only when gather
  // returns false.
  if (gather(around(a.position, reach, reach), overlaps)) {
    if (!scratch_.empty()) return scratch_.front().actor;
  } else {
    for (size_t i = 0; i < actors_.size(); ++i)
      if (overlaps(actors_[i])) return &actors_[i];
  }
  if (arena.isLock) {
    clampToArena(a);
    moved(a);
  }
  return nullptr;
}
