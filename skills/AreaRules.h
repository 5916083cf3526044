#pragma once
// Small rules the bombs, pools, fields, signs and auras share: their visual's scale and yaw,
// the ground point and the flat unit heading, and the hit lists kept while foes stay in touch.
//
//   arearules::scale(*this, range);
//   if (arearules::ownerGone(*this)) return release();   // bound to an owner that has left
//   arearules::dropAway(hitActors, position, range);     // left the circle: may be hit again
//   arearules::followAndHitOnce(*this, enemyList, delta);  // an aura's frame

#include <functional>
#include <vector>

#include "actors/UnitHandle.h"
#include "skills/HitList.h"
#include "engine/core/Vector3.h"

class Actor;
class projectile;

namespace arearules {

// The visual's uniform scale; nothing without one.
void scale(const projectile& p, float s);
// The visual's rotation: yaw degrees about the vertical axis only.
void yaw(const projectile& p, float degrees);
// The yaw that turns the visual's forward axis along a heading on the ground.
float yawAlong(engine::Vector3 heading);
// (x, 0, z).
engine::Vector3 ground(engine::Vector3 p);
// (d.x, 0, d.z) normalised; zero when it is 0.00001 long or shorter.
engine::Vector3 flatUnit(engine::Vector3 d);
// The full vector normalised; zero when it is 0.00001 long or shorter.
engine::Vector3 unit(engine::Vector3 d);
// Whether the projectile was made by an owner that has since left the stage (or never had one).
bool ownerGone(const projectile& p);
// Squared distance on the ground.
float groundSqr(engine::Vector3 a, engine::Vector3 b);
// Last to first, every listed actor that has left, or whose squared ground distance to `at`
// is above (range + its radius)^2, leaves the list. `onLeave` sees each one still alive.
template <class OnLeave>
void dropAway(HitList& list, engine::Vector3 at, float range, OnLeave onLeave);
void dropAway(HitList& list, engine::Vector3 at, float range);
// The frame of an aura on its owner: at the owner plus `localpos`, aged by `delta`, hitting
// each foe in range that `hit` does not list yet (no hit effect, the standard push, then
// `onHit`) and listing it. Nothing once released; released once its owner or stage is gone.
void followAndHitOnce(projectile& aura, HitList& hit, float delta,
                      const std::function<void(Actor&)>& onHit = {});

}  // namespace arearules

#include "actors/Actor.h"

template <class OnLeave>
void arearules::dropAway(HitList& list, engine::Vector3 at, float range, OnLeave onLeave) {
  for (size_t k = list.size(); k-- > 0;) {
    Actor* a = list[k].get();
    if (a) {
      float r = range + a->radius;
      if (groundSqr(a->position, at) <= r * r) continue;
      onLeave(*a);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
  }
}
