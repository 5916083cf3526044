#pragma once
// A small enemy that pecks the hero by touch (with its `atk`, which nothing sets, so a peck
// carries 0 damage into the hero's rules), stands 0.35 s after each peck, turns away from
// any other actor it bumps into, and walks with a short forward-back step (zunit x 30).
// Its hit and death are the base ones; once dead it leaves through the monster death shrink.

#include "actors/BaseMonster.h"

class Chicken : public BaseMonster {
 public:
  static constexpr float kPeckPause = 0.35f;
  static constexpr float kZStep = 0.4242639f;

  using BaseMonster::init;
  bool init(Point pos, int32_t characterID, std::string_view action, Direction facing) override;
  void Ondead(bool hasEffect) override { Actor::Ondead(hasEffect); }
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override {
    Actor::OnDamage(damage, effect, color, skillId, IgnoreAction);
  }

 protected:
  void ActorProcess(float delta) override;
  void processAction(float delta) override;
};
