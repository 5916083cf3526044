/*
 * Sets up a shell whose start height is kept apart from its owner's height.
 */
#include "skills/bombpager.h"

#include "skills/AreaRules.h"

using engine::Vector3;

void bombpager::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                     int32_t skillID, int32_t level) {
  filename = "BombardmentPager_cannonball";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  // With the owner at height 2 and a spawn at 10, localpos.y is 10, not 8.
  if (ownerActor) localpos = Vector3(pos.x - ownerActor->position.x, pos.y, pos.z - ownerActor->position.z);
  else localpos = pos;
  setPosition(pos);
  basePosition = Vector3(pos.x, 1.0f, pos.z);
  arearules::scale(*this, range);
}
