#pragma once
// A sword shot: pierces, hurting each foe once; a weapon-skill hit heals the owner once per cycle.

#include "skills/pierceshot.h"

class burningsword : public pierceshot {
 public:
  burningsword() : pierceshot("FlamingSword_projectile", true) {}
};
