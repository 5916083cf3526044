#pragma once
// The drum: rolls straight and hurts what it touches, foes and barricades alike. A foe is hurt
// once per contact (it leaves the list when it leaves the contact circle, so it can be hit on
// its next contact); a barricade every frame it touches. It ends when its time reaches its
// lifetime, without testing in that frame.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class drumbarrel : public projectile {
 public:
  HitList hitActors;  // foes hit and still in contact

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 private:
  void onHit(Actor& foe);
};
