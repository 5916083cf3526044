/*
 * Each frame sweeps the shot along its heading in steps, then turns the heading at the limits that
 * are set and refreshes the visual for the next frame.
 */
#include "skills/boss04sniper.h"

#include "actors/ActorStage.h"
#include "skills/SkillStage.h"

using engine::Vector3;

namespace {
Vector3 reflect(Vector3 d, Vector3 n) {
  float dn = Vector3::Dot(d, n);
  if (dn >= 0.0f) return d;  // moving away from the limit (or along it): left alone
  // With d (-0.6, 0, 0.8) and n (1, 0, 0), dn is -0.6 and r becomes (0.6, 0, 0.8).
  Vector3 r = d - n * (2.0f * dn);
  r.y = 0.0f;
  float l = r.magnitude();
  return l > 1e-5f ? r / l : Vector3::zero();
}
}  // namespace

Vector3 boss04sniper::bounce(Vector3 p, Vector3 d, float range, const WorldLimits& w) {
  if (w.isLeftlimit && w.leftlimit > p.x + d.x * range) d = reflect(d, Vector3(1, 0, 0));
  if (w.isRightlimit && w.rightlimit < p.x + d.x * range) d = reflect(d, Vector3(-1, 0, 0));
  if (w.isToplimit && w.toplimit < p.z + d.z * range) d = reflect(d, Vector3(0, 0, -1));
  if (w.isBottomlimit && w.bottomlimit > p.z + d.z * range) d = reflect(d, Vector3(0, 0, 1));
  return d;
}

void boss04sniper::process(float delta) {
  m_ = 1.0f;
  if (endsWithOwner()) return;
  Vector3 p0;
  float l = move(delta, p0);
  for (float s = 0.0f;;) {
    // The loop itself does not advance s, so sweepStep has to. Ageing out in the middle of the
    // stretch leaves before the bounce.
    if (s >= l) {
      if (SkillStage* st = stage()) direction = bounce(position, direction, range, st->limits());
      turnVisual();
      return;
    }
    sweepStep(p0, s);
    if (elapedTime > lifetime) {
      release();
      return;
    }
  }
}
