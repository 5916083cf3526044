#pragma once
// The melee hitbox: an invisible sector (the row's range and angle) on its owner at its spawn
// offset, that hits each foe once with the "hit" effect, a push from the owner and the
// weapon-skill extras of a hit. It ends at its lifetime, or at once when its owner has left
// or died.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class dummyprojectile : public projectile {
 public:
  HitList hitActors;

  void process(float delta) override;

 private:
  HitList inRange_;  // this frame's sector query, copied: the next query refills the shared list
};
