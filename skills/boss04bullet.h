#pragma once
// The fourth boss's shotgun pellet: the common enemy shot with the boss's pellet and hit effect.

#include "skills/monsterbullet.h"

class boss04bullet : public monsterbullet {
 public:
  boss04bullet() : monsterbullet("Boss04/boss04_Phase1_attack1_shotgun_projectile", "Boss04/boss04_Phase1_hit") {}
};
