#pragma once
// The fire shot: pierces, hurting each foe once, never heals; it carries a visual of its own
// from the shot visual pool (as made), taken before the set-up and given back at its release.

#include "skills/pierceshot.h"

class prometheus : public pierceshot {
 public:
  prometheus() : pierceshot("", false) {}

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;
};
