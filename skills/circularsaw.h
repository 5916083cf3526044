#pragma once
// The circular saw: a spinning blade that flies straight (its z speed stretched by 1.414213),
// passes through foes hitting each once per contact, and bounces off barricade walls, the
// ground's limits, the view's edges and, while a boss fight holds it, the arena's walls.
//
//   auto saw = factory.make("circularsaw");   // listed and init'ed as any projectile
//
// A foe stays in `hitActors` until it is out of reach at the list's upkeep; barricades never
// enter it, so they take a hit in every frame they touch the blade.

#include <vector>

#include "actors/UnitHandle.h"
#include "skills/HitList.h"
#include "skills/trashcan.h"

class circularsaw : public trashcan {
 public:
  circularsaw() { filename = "CircularSaw"; }

  HitList hitActors;  // foes hit and not yet out of contact

  void process(float delta) override;

 protected:
  // The saws' hit rule for one touched actor: once per contact, no hit effect, the sound
  // "hit" at the foe.
  void sawHit(Actor& a);
  // Touches foes and barricades, then forgets the foes now out of reach.
  void sawContacts();

 private:
  // Turns a saw whose leading point is past a limit it heads into; never moves it.
  void groundLimits();
  void arenaWalls();
};
