/*
 * Stateless helpers: the caller owns the projectile and the hit list, and the functions read or
 * change only what they are handed.
 */
#include "skills/AreaRules.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "skills/projectile.h"

using engine::Vector3;

namespace arearules {

void scale(const projectile& p, float s) {
  if (engine::Transform* t = p.prefabTransform()) t->localScale = Vector3(s, s, s);
}

void yaw(const projectile& p, float degrees) {
  if (engine::Transform* t = p.prefabTransform()) t->setRotation(engine::Quaternion::Euler(0.0f, degrees, 0.0f));
}

// Heading +z gives yaw 0 and heading +x gives 90, since the angle is measured from x and turned
// round.
float yawAlong(Vector3 heading) { return 90.0f - std::atan2(heading.z, heading.x) * engine::Mathf::Rad2Deg; }

Vector3 ground(Vector3 p) { return Vector3(p.x, 0.0f, p.z); }

Vector3 flatUnit(Vector3 d) { return unit(Vector3(d.x, 0.0f, d.z)); }

Vector3 unit(Vector3 d) {
  float l = d.magnitude();
  // The threshold avoids dividing by a length at or near zero.
  return l > 1e-5f ? d / l : Vector3::zero();
}

bool ownerGone(const projectile& p) { return p.owner.get() == nullptr; }

// Without a root, the result has to be compared with a squared range.
float groundSqr(Vector3 a, Vector3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

void dropAway(HitList& list, Vector3 at, float range) {
  dropAway(list, at, range, [](Actor&) {});
}

void followAndHitOnce(projectile& aura, HitList& hit, float delta,
                      const std::function<void(Actor&)>& onHit) {
  if (aura.beRelease) return;
  Actor* own = aura.owner.get();
  SkillStage* st = aura.stage();
  if (!own || !st) return aura.release();
  // The aura keeps its height offset, while the search below uses the ground point.
  aura.setPosition(own->position + aura.localpos);
  aura.time += delta;
  st->collisioncheckall(own, ground(aura.position), aura.range, [&](Actor& foe) {
    if (shotrules::inList(hit, foe)) return;
    aura.damage(foe, 1.0f, std::nullopt);
    aura.standardKnockback(foe);
    if (onHit) onHit(foe);
    // Listing a handle rather than a pointer lets dropAway notice a foe that has left. Until it is
    // unlisted, the foe is not hit again.
    hit.push_back(foe.handle());
  });
}

}  // namespace arearules
