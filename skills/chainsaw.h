#pragma once
// The chainsaw: a blade with trails that hits like the circular saw (each foe once per
// contact) and bounces off barricade walls and the view's edges only. It moves without a z
// stretch; its heading's z part is stretched by 1.414213 at every bounce instead, and its
// visual is turned to face the new heading. A view bounce does not put it back inside, so it
// may turn back and forth beyond an edge for a few frames.
//
//   auto saw = factory.make("chainsaw");   // listed and init'ed as any projectile

#include "skills/circularsaw.h"

class chainsaw : public circularsaw {
 public:
  chainsaw() { filename = "Chainsaw"; }

  // The facing of a ground heading in degrees: 0 along +z, 90 along +x.
  static float yawOf(engine::Vector3 d);

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;
  void Reflect(engine::Vector3 prev, engine::Vector3 next, const barricade& b, float radius) override;

 private:
  void stretchAndFace();
  void viewEdges();
};
