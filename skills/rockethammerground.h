#pragma once
// The rocket hammer's ground cone: a 90-degree sector of the row's range along the throw that
// stays 2.5 seconds and hits each foe in it at most once a second (no hit effect, a push from
// the owner). Its visual, its own from the shot visual pool (as made), faces the throw and goes
// back at the end.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class rockethammerground : public projectile {
 public:
  static constexpr float kLifetime = 2.5f;
  static constexpr float kOpening = 90.0f;

  HitList enemyLst;
  float dotTime = 0.0f;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;
  void process(float delta) override;

  // The cone's axis on the ground (its visual's forward axis).
  engine::Vector3 forward() const;

 private:
  float yaw_ = 0.0f;
  HitList inRange_;  // this frame's sector query, copied: the next query refills the shared list
};
