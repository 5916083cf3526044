#include "actors/Actor.h"

const std::array<std::string_view, 4> Actor::baseActions = {"idle", "run", "dead", "hit"};

void Actor::process(float delta) {
  ActorProcess(delta);
  damageTime -= delta;
}

void Actor::Ondead(bool /*hasEffect*/) { setAction(baseActions[2]); }

void Actor::OnDamage(float damage, std::optional<std::string_view> /*effect*/, engine::Color /*color*/,
                     int32_t /*skillId*/, bool /*IgnoreAction*/) {
  if (hp <= 0.0f || isAction(baseActions[3]) || isAction(baseActions[2])) return;
  hp -= damage;
  if (hp <= 0.0f) {
    hp = 0.0f;
    Ondead(true);
  }
}
