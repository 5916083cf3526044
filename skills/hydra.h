#pragma once
// The hydra shot: flies along its own unit direction at the row's speed (no bonuses), hurts
// each foe once without a hit effect but with a bite of its own, clears the plain monsters'
// shots it crosses (bosses' shots pass), and ends at its lifetime, at the end of a frame that
// leaves 6 or more foes hit (one frame may add up to 7), or at the end of a frame in which it
// hit a boss or an elite.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class hydra : public projectile {
 public:
  static constexpr size_t kMaxFoes = 6;
  static constexpr float kBiteLife = 0.6f;  // seconds the bite effect stays

  engine::Vector3 direction;  // its own, normalised; the base's stays as set up
  HitList enemyLst;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

  // Whether the actor's row names one of the boss classes.
  static bool isBossClass(const Actor& a);

 private:
  void onHit(Actor& foe);
  void clearShot(projectile& shot);
};
