#pragma once
// The thrown axe: its place is a function of its age on the axe curve, out from its origin
// along its direction; the travel between frames is tested in sub-steps and every test that
// finds a foe hurts it (no hit list). The origin is the spawn point shifted once more by its
// offset from the owner at set-up, and does not follow the owner.

#include "skills/projectile.h"

class axe : public projectile {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 protected:
  // Sub-steps to the target with the contact test and the axe hit rule, then lands on it.
  void sweepTo(engine::Vector3 target);
};
