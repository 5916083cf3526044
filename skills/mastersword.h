#pragma once
// A sword shot: pierces, hurting each foe once; a weapon-skill hit heals the owner once per cycle.

#include "skills/pierceshot.h"

class mastersword : public pierceshot {
 public:
  mastersword() : pierceshot("MasterSword_projectile", true) {}
};
