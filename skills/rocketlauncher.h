#pragma once
// The rocket: a visual of its own (from the shot visual pool, as made, given back at the
// end), a sweep at steps of its range that hits each foe once and flies on, and a tip test
// where a new foe makes it detonate; it also detonates at the end of its life. It has no
// view-bounds test.
//
// A range of 0 or less tests the start point and the tip once per frame.

#include <vector>

#include "actors/UnitHandle.h"
#include "skills/HitList.h"
#include "skills/projectile.h"

class rocketlauncher : public projectile {
 public:
  static constexpr const char* kTemplate = "fx/rocketlauncher";
  static constexpr float kHitReturn = 1.0f;

  HitList hitActors;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;
  void process(float delta) override;

 private:
  bool hasHit(const Actor& a) const;
  void sweepHit(Actor& a, engine::Vector3 at, float& m);
  void tipHit(Actor& a, float m);
  void detonate();
};
