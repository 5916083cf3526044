#pragma once
// The venom pool: a poison pool whose floor effect is its own, from the shot visual pool (as
// made, given back at release), and which keeps the row's speed (it never moves by it).

#include "skills/poisonbottleground.h"

class venombottleground : public poisonbottleground {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;

 protected:
  engine::GameObject* takeFloor() override;
  void giveFloorBack(engine::GameObject& floor) override;
};
