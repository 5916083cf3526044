/*
 * Flies a blade that cuts through foes and checks four kinds of boundary in a fixed order:
 * barricades, ground limits, view edges, arena walls. They share direction, so a later check works
 * from the heading an earlier one left. hitActors links the two contact steps: sawHit adds foes,
 * and sawContacts drops them once they are out of reach.
 */
#include "skills/circularsaw.h"

#include <cmath>

#include "core/Util.h"
#include "core/gameSetting.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

namespace {
float zStretch() { return gameSetting::zunit * 100.0f; }
}  // namespace

void circularsaw::sawHit(Actor& a) {
  // A listed foe gets no damage, push or sound until sawContacts drops it.
  if (shotrules::inList(hitActors, a)) return;
  if (!a.isBarricade()) hitActors.push_back(a.handle());
  damage(a, 1.0f, std::nullopt);
  standardKnockback(a);
  if (SkillStage* s = stage()) s->PlayOneShot("hit", a.position, 1.0f);
}

void circularsaw::sawContacts() {
  SkillStage* s = stage();
  Actor* own = owner.get();
  if (s && own) s->collisioncheckall(*own, *this, range, [&](Actor& a) { sawHit(a); });
  // Runs backwards, so an erase moves only entries already checked. With range 1 and a foe radius
  // of 0.5, an entry stays up to a distance of 1.5.
  for (size_t k = hitActors.size(); k-- > 0;) {
    const Actor* a = hitActors[k].get();
    // A foe that has left the stage has no position to measure: it is out of contact.
    if (a) {
      float dx = position.x - a->position.x, dz = position.z - a->position.z;
      if (std::sqrt(dx * dx + dz * dz) <= range + a->radius) continue;
    }
    hitActors.erase(hitActors.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

void circularsaw::groundLimits() {
  SkillStage* s = stage();
  if (!s) return;
  const WorldLimits w = s->limits();
  // The past argument is worked out at each call below, from the heading the calls before left.
  // The dot test keeps a saw that already heads inwards from being turned out again.
  auto turn = [&](bool on, bool past, Vector3 n) {
    if (on && past && Vector3::Dot(direction, n) < 0.0f)
      direction = bounce::flatNormalize(Util::Reflect(2.0f, direction, n));
  };
  // At x -9.5 with direction.x -1, range 1 and a limit of -10, the leading point is -10.5, so the
  // saw turns.
  turn(w.isLeftlimit, w.leftlimit > position.x + direction.x * range, Vector3(1, 0, 0));
  turn(w.isRightlimit, w.rightlimit < position.x + direction.x * range, Vector3(-1, 0, 0));
  turn(w.isToplimit, w.toplimit < position.z + direction.z * range, Vector3(0, 0, -1));
  turn(w.isBottomlimit, w.bottomlimit > position.z + direction.z * range, Vector3(0, 0, 1));
}

void circularsaw::arenaWalls() {
  SkillStage* s = stage();
  if (!s) return;
  const ArenaBounds a = s->arena();
  if (!a.isLock) return;
  Vector3 p = position;
  if (p.x < a.barricadeLeft || p.x > a.barricadeRight) {
    bool left = p.x < a.barricadeLeft;
    direction =
        bounce::flatNormalize(Util::Reflect(2.0f, direction, left ? Vector3(1, 0, 0) : Vector3(-1, 0, 0)));
    // Puts the saw back inside by the x part of its new heading: at a left wall of -10, a heading
    // of (-0.6, 0, 0.8) turns to 0.6 in x and the saw lands at -9.4.
    p.x = (left ? a.barricadeLeft : a.barricadeRight) + direction.x;
    setPosition(p);
  }
  // On this axis barricadeTop is the smaller z and barricadeBottom the larger.
  if (p.z > a.barricadeBottom || p.z < a.barricadeTop) {
    bool lower = p.z < a.barricadeTop;
    direction =
        bounce::flatNormalize(Util::Reflect(2.0f, direction, lower ? Vector3(0, 0, 1) : Vector3(0, 0, -1)));
    p.z = (lower ? a.barricadeTop : a.barricadeBottom) + direction.z;
    setPosition(p);
  }
}

void circularsaw::process(float delta) {
  Vector3 step = direction * delta * speed;
  step.z *= zStretch();
  setPosition(position + step);
  time += delta;
  if (time >= lifetime) {
    release();
    return;
  }
  if (barricadePass(position - direction * delta * speed)) return;
  sawContacts();
  groundLimits();
  viewBounce();
  arenaWalls();
}
