/*
 * Flies a rocket that hurts foes along its path and blows up on a new foe at its tip or at the end
 * of its life. Each step of process tests a point on the path, then the tip, then the lifetime.
 * Both tests read hitActors, so a foe already hit by the sweep does not set off the tip. tipHit
 * ends the flight only by pushing elapedTime past lifetime, which leads to detonate and release.
 */
#include "skills/rocketlauncher.h"

#include <cmath>
#include <string>

#include "actors/Actor.h"
#include "actors/skill.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "skills/EffectPool.h"
#include "skills/ShotRules.h"
#include "skills/ShotVisualPool.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void rocketlauncher::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                          int32_t skillID, int32_t level) {
  hitActors.clear();
  SkillStage* s = stage();
  if (s && s->scene() && s->resources()) {
    prefab = ShotVisualPool::of(*s->scene(), s->resources())->Take(kTemplate);
    if (!prefab.get())
      s->warnOnce(std::string("rocketlauncher: no template ") + kTemplate + "; the rocket flies unseen");
  }
  filename.clear();
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) {
    t->localScale = Vector3(range, range, range);
    float yaw = 90.0f - std::atan2(direction.z, direction.x) * engine::Mathf::Rad2Deg;
    t->localRotation = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
  }
}

void rocketlauncher::release() {
  if (beRelease) return;
  shotrules::giveBackVisual(*this);
  // projectile::release is not called here, so the flag is set by hand; the registry reads it, and
  // the guard above needs it to stop a second hand-back.
  beRelease = true;
}

bool rocketlauncher::hasHit(const Actor& a) const {
  for (const UnitHandle<Actor>& h : hitActors)
    if (h.refersTo(&a)) return true;
  return false;
}

void rocketlauncher::sweepHit(Actor& a, Vector3 at, float& m) {
  if (hasHit(a)) return;
  hitActors.push_back(a.handle());
  // m is the caller's variable, so the bonus lasts for later foes, later steps and the tip blast
  // of this frame.
  m = behindBonus(a, m);
  damage(a, m, skill::commonFx[0]);
  standardKnockback(a);
  Explosion(Vector3(at.x, 0.0f, at.z), m);
}

void rocketlauncher::tipHit(Actor& a, float m) {
  if (hasHit(a)) return;
  // The hit itself uses a plain 1.0; m only feeds the blast. The foe need not be listed, because
  // the rocket ends in this same step.
  damage(a, 1.0f, skill::commonFx[0]);
  standardKnockback(a);
  if (SkillStage* s = stage()) s->PlayOneShot("projectile", a.position, 1.0f);
  elapedTime = lifetime + 1.0f;
  Explosion(Vector3(position.x, 0.0f, position.z), m);
}

void rocketlauncher::detonate() {
  if (SkillStage* s = stage()) {
    s->PlayOneShot("rocketlauncher2", position, 1.0f);
    if (EffectPool* pool = s->effectPool())
      if (engine::GameObject* fx = pool->GetPrefab("RocketLauncher_hit", kHitReturn))
        fx->transform()->setPosition(position);
  }
  release();
}

void rocketlauncher::process(float delta) {
  SkillStage* s = stage();
  float r = range;
  Vector3 start = position;
  setPosition(start + direction * delta * speed);
  elapedTime += delta;
  float length = (position - start).magnitude();
  float m = 1.0f;
  if (length == 0.0f) return;
  if (!(r > 0.0f) && s)
    s->warnOnce("rocketlauncher: a range of " + std::to_string(r) +
                " gives no sweep step; only the start point is tested");
  float offset = 0.0f;
  // With r = 1 and a length of 2.5, the offsets are 0, 1 and 2, and the tip is tested again in
  // each step.
  do {
    Vector3 at = start + direction * offset;
    if (s) {
      // A capture of two pointers is kept inside the callback: no allocation per test.
      struct SweepPoint {
        Vector3 at;
        float& m;
      } point{at, m};
      s->collisioncheckall(owner.get(), at, r, [this, &point](Actor& a) { sweepHit(a, point.at, point.m); });
      offset += r;
      s->collisioncheckall(owner.get(), position, r, [&](Actor& a) { tipHit(a, m); });
    } else {
      offset += r;
    }
    // Checked inside the loop, so a tip hit skips the remaining sweep points.
    if (elapedTime > lifetime) {
      detonate();
      return;
    }
  } while (r > 0.0f && offset < length);
}
