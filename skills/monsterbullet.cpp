/*
 * Moves an enemy shot and tests the whole stretch it crossed, so a fast shot does not skip over
 * foes between two frames. process calls move, then sweepStep until the stretch is used up; each
 * step tests one point on the path and then the tip. Both rules go through hit for option bonuses,
 * damage and push, and then set off the shared blast. The multiplier m_ is reset at the start of a
 * frame and passed from hit to that blast.
 */
#include "skills/monsterbullet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

namespace {
constexpr float kTipPitch = 1.0f;
// The wave option 44 raises: no damage, one second, of the damage type.
constexpr float kWaveDamage = 0.0f;
constexpr float kWaveDuration = 1.0f;
constexpr int32_t kWaveType = 1;

// Vectors too short to normalise become zero, so a foe standing on its shooter causes no division
// by zero.
Vector3 unitOrZero(Vector3 v) {
  float l = v.magnitude();
  return l > 1e-5f ? v / l : Vector3::zero();
}
}  // namespace

// A heading along +z gives 0 degrees and one along +x gives 90.
float monsterbullet::yawOf(Vector3 dir) { return 90.0f - std::atan2(dir.z, dir.x) * engine::Mathf::Rad2Deg; }

void monsterbullet::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                         int32_t skillID, int32_t level) {
  filename = pooled_;
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) {
    t->localScale = Vector3(range, range, range);
    t->setRotation(engine::Quaternion::Euler(0.0f, yawOf(dir), 0.0f));
  }
  if (!(range > 0.0f) && stage())
    stage()->warnOnce("skill " + std::to_string(skillID) + ": an enemy shot's range " + std::to_string(range) +
                      " is not above 0; it tests once a frame");
}

bool monsterbullet::endsWithOwner() {
  Actor* own = owner.get();
  if (own && own->hp > 0.0f) return false;
  release();
  return true;
}

float monsterbullet::move(float delta, Vector3& p0) {
  p0 = position;
  setPosition(position + direction * speed * delta);
  elapedTime += delta;
  return (position - p0).magnitude();
}

void monsterbullet::sweepStep(Vector3 p0, float& s) {
  SkillStage* st = stage();
  Actor* own = owner.get();
  if (!st || !own) {
    s = std::numeric_limits<float>::infinity();
    return;
  }
  Vector3 at(p0.x + s * direction.x, s * direction.y, p0.z + s * direction.z);
  st->collisioncheckall(own, at, range, [&](Actor& foe) { sweepRule(foe, at); });
  // Infinity ends the caller's loop after this one step when the range cannot move s forward.
  s = range > 0.0f ? s + range : std::numeric_limits<float>::infinity();
  Vector3 tip(position.x, 0.0f, position.z);
  // The handle is resolved again because the sweep's hits have run since the first lookup.
  if (Actor* still = owner.get())
    st->collisioncheckall(still, tip, range, [&](Actor& foe) { tipRule(foe, tip); });
}

void monsterbullet::process(float delta) {
  m_ = 1.0f;
  if (endsWithOwner()) return;
  Vector3 p0;
  float l = move(delta, p0);
  if (l == 0.0f) return;
  // A stretch of 1.0 with range 0.4 is tested at offsets 0, 0.4 and 0.8.
  for (float s = 0.0f; s < l;) {
    sweepStep(p0, s);
    // Released, the shot still sweeps the rest of this frame's stretch.
    if (elapedTime > lifetime) release();
  }
}

void monsterbullet::turnVisual() {
  if (engine::Transform* t = prefabTransform()) t->setRotation(engine::Quaternion::Euler(0.0f, yawOf(direction), 0.0f));
}

bool monsterbullet::alreadyHit(const Actor& foe) const { return shotrules::inList(hitActors, foe); }

void monsterbullet::hit(Actor& foe) {
  Actor* own = owner.get();
  SkillStage* st = stage();
  if (!own || !st) return;
  if (_isWeponSkill) {
    if (auto bonus = st->optionValue(ItemOption::BehindBonus)) {
      Vector3 u = unitOrZero(foe.position - own->position);
      if (Vector3::Dot(u, forwardOf(*own)) >= -1.0f) m_ = std::max((*bonus)[0], 1.0f);
    }
  }
  // This replaces any behind bonus set above. The count is kept by the stage, not by the shot, and
  // is read before it is raised: with an option value of 0.1 and three hits already taken, the
  // multiplier is 0.3.
  if (auto count = st->optionValue(ItemOption::ShotDamageCount)) {
    int32_t& taken = st->projectileDamageCount();
    m_ = (*count)[0] * static_cast<float>(taken);
    ++taken;
    if (auto wave = st->optionValue(ItemOption::ShotWave)) {
      st->createField({.kind = "CircularWaves", .at = position, .range = (*wave)[0], .damageMultiply = kWaveDamage,
                       .duration = kWaveDuration, .type = kWaveType, .knockback = (*wave)[1]});
    }
  }
  damage(foe, m_, hitFx_);
  shotrules::push(*this, foe);
}

void monsterbullet::sweepRule(Actor& foe, Vector3 at) {
  if (alreadyHit(foe)) return;
  // Listed before the damage, so later steps and frames pass this foe by.
  hitActors.push_back(foe.handle());
  hit(foe);
  Explosion(at, m_);
}

void monsterbullet::tipRule(Actor& foe, Vector3 tip) {
  if (alreadyHit(foe)) return;
  hit(foe);
  if (SkillStage* st = stage()) st->PlayOneShot("projectile", foe.position, kTipPitch);
  // Pushes the clock past the lifetime, so the check after this step in process releases the shot.
  elapedTime = lifetime + 1.0f;
  Explosion(tip, m_);
}
