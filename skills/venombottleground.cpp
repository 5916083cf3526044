/*
 * Sets up a poison pool with a floor visual of its own. init takes the floor first and calls
 * projectile::init directly, so an init of poisonbottleground does not run.
 */
#include "skills/venombottleground.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "skills/AreaRules.h"
#include "skills/ShotRules.h"

using engine::Vector3;

engine::GameObject* venombottleground::takeFloor() {
  SkillStage* st = stage();
  return st ? shotrules::takeVisual(*st, "fx/VenomousDiseases_floor") : nullptr;
}

void venombottleground::giveFloorBack(engine::GameObject& floor) { shotrules::giveBackVisual(floor); }

void venombottleground::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                             int32_t skillID, int32_t level) {
  prefab = takeFloor();
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  setPosition(pos);
  // position keeps pos as given, while basePosition takes the ground point.
  basePosition = arearules::ground(pos);
  arearules::scale(*this, range);
}
