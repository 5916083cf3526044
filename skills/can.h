#pragma once
// The thrown can: lifted along the ground's depth axis by the can curve while it advances
// `speed` units along its direction over its lifetime; the travel between frames is tested in
// sub-steps at points. A foe is hit once per contact; the can ends at its lifetime or at the
// end of the frame of its third hit, without moving on to that frame's target.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class can : public projectile {
 public:
  static constexpr int32_t kHits = 3;

  int32_t count = 0;
  HitList hitActors;  // foes hit and still in contact

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 private:
  void onHit(Actor& foe);
};
