/*
 * Moves a can that turns at barricade walls, foes and the view's edges. process moves it first,
 * then lets barricadePass test the path; a wall bounce ends the frame, otherwise touched foes go
 * through contact and viewBounce comes last. These steps change direction and position in place,
 * so a later one works with what an earlier one left.
 */
#include "skills/trashcan.h"

#include <cmath>

#include "actors/barricade.h"
#include "actors/skill.h"
#include "core/MathUtil.h"
#include "core/Util.h"
#include "engine/core/Transform.h"
#include "skills/SkillStage.h"

using engine::Vector3;

namespace bounce {

Vector3 flatNormalize(Vector3 v) {
  float l = std::sqrt(v.x * v.x + v.z * v.z);
  return l > 1e-5f ? Vector3(v.x / l, 0.0f, v.z / l) : Vector3::zero();
}

namespace {
constexpr float kCellX = 1.21f, kCellZ = 1.174f, kHalfX = 0.605f, kHalfZ = 0.587f;
Vector3 normalize3(Vector3 v) {
  float l = v.magnitude();
  return l > 1e-5f ? v / l : Vector3::zero();
}
}  // namespace

// Walls are tried in the order listed and the first one crossed wins, not the nearest. With the
// barricade at x 0 and width 1, the wall of bit 4 runs from x -0.605 to 1.815. The side test uses
// the direction from the wall's middle to prev, so a move that starts on the inner side is
// ignored.
std::optional<Vector3> wallNormal(Vector3 prev, Vector3 next, const barricade& b) {
  if (b.mask == 0) return std::nullopt;
  const Vector3 p = b.position;
  float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
  struct Wall {
    int bit;
    Vector3 p3, p4, n;
  };
  const Wall walls[] = {
      {1, {p.x - kHalfX, p.y, p.z + h * kCellZ + kHalfZ}, {p.x - kHalfX, p.y, p.z - kHalfZ}, {-1, 0, 0}},
      {2, {p.x + kHalfX, p.y, p.z - kHalfZ}, {p.x + kHalfX, p.y, p.z + h * kCellZ + kHalfZ}, {1, 0, 0}},
      {4, {p.x - kHalfX, p.y, p.z - kHalfZ}, {p.x + w * kCellX + kHalfX, p.y, p.z - kHalfZ}, {0, 0, -1}},
      {8, {p.x + w * kCellX + kHalfX, p.y, p.z + kHalfZ}, {p.x - kHalfX, p.y, p.z + kHalfZ}, {0, 0, 1}},
  };
  for (const Wall& wall : walls) {
    if ((b.mask & wall.bit) == 0) continue;
    Vector3 mid = (wall.p3 + wall.p4) * 0.5f;
    Vector3 u = normalize3(prev - mid);
    Vector3 found;
    if (Vector3::Dot(wall.n, u) > 0.0f && MathUtil::segmentSegmentIntersection2D(prev, next, wall.p3, wall.p4, found))
      return wall.n;
  }
  return std::nullopt;
}

}  // namespace bounce

void trashcan::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                    int32_t skillID, int32_t level) {
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) t->localScale = Vector3(range, range, range);
}

void trashcan::Reflect(Vector3 prev, Vector3 next, const barricade& b, float radius) {
  std::optional<Vector3> n = bounce::wallNormal(prev, next, b);
  if (!n) return;
  direction = Util::Reflect(2.0f, direction, *n);
  onBounce();
  setPosition(position + direction * radius);
  checkbarricade = true;
}

// The tested path is longer than the move by range at both ends: from x 0 to 0.2 with range 1 it
// spans -1 to 1.2. Heading and position are read anew for each barricade, so after a reflection
// the next one is tested with the new values, while start stays.
bool trashcan::barricadePass(Vector3 start) {
  checkbarricade = false;
  if (SkillStage* s = stage())
    s->forEachBarricade([&](barricade& b) { Reflect(start - direction * range, position + direction * range, b, range); });
  return checkbarricade;
}

std::string_view trashcan::contactEffect() const { return skill::commonFx[0]; }

void trashcan::contact(Actor& a, float delta) {
  damage(a, 1.0f, contactEffect());
  standardKnockback(a);
  // A barricade takes the hit and the push but does not turn the can here; its walls do that in
  // barricadePass.
  if (a.isBarricade()) return;
  // The normal points from the foe to a spot one frame's move back along the heading, rather than
  // to the overlapping position.
  Vector3 p = position - direction * delta * speed;
  Vector3 n = bounce::flatNormalize(p - a.position);
  direction = bounce::flatNormalize(Util::Reflect(2.0f, direction, n));
  onBounce();
  setPosition(position + direction * a.radius);
}

int trashcan::viewBounce() {
  SkillStage* s = stage();
  if (!s) return 0;
  const std::array<Vector3, 4> c = s->viewCorners();
  int bounced = 0;
  Vector3 p = position;
  if (p.x < c[0].x || p.x > c[1].x) {
    bool left = p.x < c[0].x;
    direction = bounce::flatNormalize(Util::Reflect(2.0f, direction, left ? Vector3(1, 0, 0) : Vector3(-1, 0, 0)));
    onBounce();
    // Put back inside by the new heading's x part: with the left edge at -5 and a heading x of
    // 0.6, the can lands at -4.4.
    p.x = (left ? c[0].x : c[1].x) + direction.x;
    setPosition(p);
    ++bounced;
  }
  if (p.z > c[0].z || p.z < c[2].z) {
    bool lower = p.z < c[2].z;
    direction = bounce::flatNormalize(Util::Reflect(2.0f, direction, lower ? Vector3(0, 0, 1) : Vector3(0, 0, -1)));
    onBounce();
    p.z = (lower ? c[2].z : c[0].z) + direction.z;
    setPosition(p);
    ++bounced;
  }
  return bounced;
}

void trashcan::process(float delta) {
  setPosition(position + direction * delta * speed);
  time += delta;
  if (lifetime <= time) {
    release();
    return;
  }
  if (barricadePass(position - direction * delta * speed)) return;
  SkillStage* s = stage();
  Actor* own = owner.get();
  if (s && own) s->collisioncheckall(*own, *this, range, [&](Actor& a) { contact(a, delta); });
  viewBounce();
}
