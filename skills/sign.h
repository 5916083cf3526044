#pragma once
// The road sign: circles its owner at its spawn offset (the orbit stretched along z like all
// movement in depth, its hit circle on the ground staying round), turning by the row's speed
// in degrees a second. A frame longer than 1/30 s advances its angle and life by 1/30 s only.
// A foe touching it is hit once (no hit effect, a push from the owner, the "projectile" sound)
// and again only after it has left the circle and come back. It sweeps away the shots of
// ordinary monsters and shots without an owner; bosses' and elites' shots pass. It ends at its
// lifetime, or at its next frame once its owner has left.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class sign : public projectile {
 public:
  static constexpr float kMaxStep = 1.0f / 30.0f;

  sign() = default;

  HitList hitActors;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 protected:
  // The blade sign: its own visual, its life on `time`, barricades hit every frame, the "hit"
  // sound before the damage.
  explicit sign(bool blade) : blade_(blade) {}

 private:
  void onTouch(Actor& foe);
  void sweep(projectile& shot);

  bool blade_ = false;
};
