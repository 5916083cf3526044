/*
 * Throws a bottle with its own borrowed visual and supplies the pool it leaves behind. The visual
 * is taken before the base init and given back at release; the flight itself is inherited.
 */
#include "skills/venombottle.h"

#include "skills/AreaRules.h"
#include "skills/ShotRules.h"
#include "skills/venombottleground.h"

using engine::Vector3;

void venombottle::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                       int32_t skillID, int32_t level) {
  if (SkillStage* st = stage()) prefab = shotrules::takeVisual(*st, "fx/VenomousDiseases_bottle");
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (ownerActor) localpos = Vector3(pos.x - ownerActor->position.x, pos.y, pos.z - ownerActor->position.z);
  throwFrom(pos, dir);
}

void venombottle::release() {
  // A bottle already released returns here, before a second give-back.
  if (beRelease) return;
  projectile::release();  // no pooled name: gives nothing back to the effect pool
  shotrules::giveBackVisual(*this);
}

std::unique_ptr<projectile> venombottle::makePool() const { return std::make_unique<venombottleground>(); }
