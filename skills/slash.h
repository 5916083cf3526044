#pragma once
// The flying slash: flies straight through foes, hurting each once (its hit list is never
// cleared), and ends at its lifetime or at once without an owner. A weapon-skill slash takes
// the behind bonus, turns on each hit with option 12, makes the foe bleed with option 2 and
// heals its owner once per cycle.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class slash : public projectile {
 public:
  HitList enemyLst;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 private:
  void onHit(Actor& foe);
};
