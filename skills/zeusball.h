#pragma once
// The zeus strike's electric ball: the tesla ball with the zeus look.

#include "skills/teslaball.h"

class zeusball : public teslaball {
 public:
  zeusball() : teslaball("Zeus_electricalBall") {}
};
