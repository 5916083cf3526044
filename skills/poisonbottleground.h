#pragma once
// The poison pool a bottle leaves: hurts every foe standing in it in every frame (green, no
// hit effect, pushed from the owner) until its lifetime in seconds runs out. Its radius,
// damage, lifetime and push are those the bottle's row and level give. Its floor effect comes
// from the scene's own floor pool (skills/FloorPool).

#include "skills/projectile.h"

class poisonbottleground : public projectile {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;
  void process(float delta) override;

 protected:
  // The floor effect, taken before the set-up; nullptr leaves the pool without one.
  virtual engine::GameObject* takeFloor();
  virtual void giveFloorBack(engine::GameObject& floor);
};
