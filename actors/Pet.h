#pragma once
// The player's companion: on the player's side, and left out of contact collision.

#include "actors/Actor.h"

class Pet : public Actor {
 public:
  Pet() : Actor(Kind::Pet) { team = Team::TEAM_A; }
};
