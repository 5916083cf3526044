/*
 * Carries a shot straight through foes, moving it first, then testing around its new ground
 * position, then running down its lifetime.
 */
#include "skills/pierceshot.h"

#include "engine/core/Transform.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void pierceshot::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                      int32_t skillID, int32_t level) {
  if (!pooled_.empty()) filename = pooled_;
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) {
    t->localScale = Vector3(range, range, range);
    // Position and direction are set by projectile::init, so the turn has to come after it.
    t->LookAt(position + direction);
  }
}

void pierceshot::process(float delta) {
  setPosition(position + direction * speed * delta);
  if (Actor* own = owner.get(); own && stage())
    stage()->collisioncheckall(own, Vector3(position.x, 0.0f, position.z), range, [&](Actor& foe) { onHit(foe); });
  // The lifetime field itself counts down here, so during flight it holds the time left.
  lifetime -= delta;
  if (lifetime <= 0.0f) release();
}

void pierceshot::onHit(Actor& foe) {
  if (shotrules::inList(enemyLst, foe)) return;
  if (heals_ && _isWeponSkill) Heal();
  damage(foe, 1.0f, "hit");
  shotrules::push(*this, foe);
  enemyLst.push_back(foe.handle());
}
