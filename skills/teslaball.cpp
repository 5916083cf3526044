/*
 * Sweeps a ball along each frame's path and strikes foes through onHit. process resets crash_ and
 * m_, tests points along the move, and reads crash_ after each test to choose between ending and
 * flying on. hitActors keeps a foe from being struck twice.
 */
#include "skills/teslaball.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "skills/monsterbullet.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

void teslaball::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                     int32_t skillID, int32_t level) {
  filename = pooled_;
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  // Set after the base init, so nothing it assigns can override the fixed values.
  range = kRange;
  speed = kSpeed;
  lifetime = kLifetime;
  if (engine::Transform* t = prefabTransform()) {
    t->localScale = Vector3(1, 1, 1);
    t->setRotation(engine::Quaternion::Euler(0.0f, monsterbullet::yawOf(dir), 0.0f));
  }
}

void teslaball::process(float delta) {
  crash_ = false;
  m_ = 1.0f;
  SkillStage* st = stage();
  Vector3 o = position;
  setPosition(position + direction * speed * delta);
  elapedTime += delta;
  // Circles are placed from the old position on: a move of 2.4 is tested at 0 and 2, a move of
  // 0.07 only at 0.
  float l = (position - o).magnitude();
  // Tests every two ranges; the range is fixed at 1, so the steps always move on.
  for (float s = 0.0f; s <= l && st; s += 2.0f * kRange) {
    Vector3 at(o.x + s * direction.x, s * direction.y, o.z + s * direction.z);
    st->collisioncheckall(owner.get(), at, range, [&](Actor& foe) { onHit(foe); });
    if (!crash_) continue;
    Actor* last = hitActors.empty() ? nullptr : hitActors.back().get();
    st->PlayOneShot("projectile", last ? last->position : position, 1.0f);
    if (!_isWeponSkill) {
      release();
      return;
    }
    turnOnHit();
    if (!piercesAfterHit()) {
      release();
      return;
    }
  }
  if (elapedTime > lifetime || isOutsideView()) release();
}

void teslaball::onHit(Actor& foe) {
  if (shotrules::inList(hitActors, foe)) return;
  hitActors.push_back(foe.handle());
  m_ = behindBonus(foe, m_);
  damage(foe, m_, std::nullopt);
  shotrules::push(*this, foe);
  crash_ = true;
}
