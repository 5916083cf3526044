#pragma once
// The fourth boss's sniper shot: sweeps as the common enemy shot, and at the end of each
// frame's stretch bounces off the ground's limits that are set (left, right, top, bottom in
// that order, each seeing the direction the ones before left), turning only when it heads
// into a limit. Without limits it flies straight until it ages out.

#include "skills/monsterbullet.h"

struct WorldLimits;

class boss04sniper : public monsterbullet {
 public:
  boss04sniper()
      : monsterbullet("Boss04/boss04_Phase1_attack1_Sniper_projectile", "Boss04/boss04_Phase1_hit") {}

  void process(float delta) override;

  // The direction after the limits at position p for a shot of that range.
  static engine::Vector3 bounce(engine::Vector3 p, engine::Vector3 d, float range, const WorldLimits& limits);
};
