#pragma once
// The mortar shell: hangs over its spawn point and sinks linearly from 1 + its spawn height
// above the owner down to height 1 while its clock (advanced by the row's speed) runs to the
// lifetime; in the frame the clock reaches it the shell bursts once, hurting every foe in its
// range with the "hit" effect and a push from the owner, shows its burst for a second and ends.
// Its visual is its own, from the shot visual pool (as made) and given back when it ends.

#include <string>

#include "skills/projectile.h"

class mortar : public projectile {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;
  void process(float delta) override;

 protected:
  // The pooled burst shown where the shell ends.
  virtual std::string_view burstEffect() const { return "Motar_hit"; }

 private:
  void burst();
};
