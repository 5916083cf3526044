#pragma once
// A strong enemy the waves spawn like a monster: chases the hero and fires its skills, never
// hits by touch, takes at most one hit every 0.25 s, fades out over its base alpha when it
// dies and leaves a skill box just in front of itself (0.1 toward the camera).

#include "actors/BaseMonster.h"

class EliteBoss : public BaseMonster {
 public:
  // The boss hit gate: seconds after a landed hit in which further hits are ignored.
  static constexpr float kHitGate = 0.25f;

  void Ondead(bool hasEffect) override;
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override;

 protected:
  void processAction(float delta) override;
};
