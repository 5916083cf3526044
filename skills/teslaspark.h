#pragma once
// The tesla spark: a beam whose tip runs from the caster (following it) to the target's
// pelvis in the first tenth of its 0.35 s life and stays there; it strikes once at that
// moment (when the target is still on the stage) and, with option 10, throws three tesla
// balls on past the target. Without a target it is never set up and ends in its first frame.

#include "skills/projectile.h"

class teslaspark : public projectile {
 public:
  static constexpr float kLifetime = 0.35f;
  static constexpr float kReach = 0.1f;  // share of the life the tip takes to arrive

  bool isHit = false;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;
};

// An actor's pelvis point: its position raised by its pelvis height.
engine::Vector3 pelvisOf(const Actor& a);
