#pragma once
// The wrench: spins on its owner and hurts every foe in its circle in every frame (the foe's
// hit protection decides how often it lands), no hit effect, a push from the owner. As a
// weapon skill it heals by option 16, makes each hit bleed with option 2 (1% of the foe's
// health every half second) and multiplies its push by option 3. Its visual is its own, from
// the shot visual pool (as made). It ends at its lifetime, or at its next frame once its owner
// has left.

#include "skills/projectile.h"

class wrench : public projectile {
 public:
  static constexpr float kBleedTerm = 0.5f;
  static constexpr float kBleedShare = 0.01f;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;
  void process(float delta) override;

 private:
  void onHit(Actor& foe);
};
