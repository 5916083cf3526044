#pragma once
// The boss drawn with sprite-frame clips: shows the crosshair and the boss gauge, ignores hits
// for its first 3 s, then fights like a monster without touch damage; its death pays the boss
// rewards, and the arena opens when its 1.2 s death shrink ends.

#include "actors/BaseMonster.h"

class SequenceBoss : public BaseMonster {
 public:
  static constexpr float kAppearTime = 3.0f;

  float appearTime = 0.0f;

  using BaseMonster::init;
  bool init(engine::Vector3 pos, int32_t characterID, std::string_view action, Direction facing) override;
  void Ondead(bool hasEffect) override;
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override;

 protected:
  void processAction(float delta) override;
};
