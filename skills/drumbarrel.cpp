/*
 * Rolls the projectile forward, reports contacts to onHit and then prunes hitActors, the list that
 * keeps a lasting contact from hurting a foe again in every frame.
 */
#include "skills/drumbarrel.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void drumbarrel::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                      int32_t skillID, int32_t level) {
  filename = "DrumBarrel";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) t->localScale = Vector3(range, range, range);
}

void drumbarrel::process(float delta) {
  setPosition(position + direction * speed * delta);
  time += delta;
  if (time >= lifetime) {
    release();
    return;
  }
  if (Actor* own = owner.get(); own && stage())
    stage()->collisioncheckall(*own, *this, range, [&](Actor& foe) { onHit(foe); });
  // Runs backwards because an erase shifts the later entries. With range 1.5 and a foe radius of
  // 0.5, a foe is dropped once it is farther than 2 on the ground plane; height plays no part.
  for (size_t k = hitActors.size(); k-- > 0;) {
    Actor* a = hitActors[k].get();
    float reach = a ? range + a->radius : 0.0f;
    if (!a || std::hypot(a->position.x - position.x, a->position.z - position.z) > reach)
      hitActors.erase(hitActors.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

void drumbarrel::onHit(Actor& foe) {
  if (shotrules::inList(hitActors, foe)) return;
  if (!foe.isBarricade()) hitActors.push_back(foe.handle());
  damage(foe, 1.0f, std::nullopt);
  shotrules::push(*this, foe);
}
