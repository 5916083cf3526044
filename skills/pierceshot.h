#pragma once
// What the sword shots and the fire shot share: fly straight facing their way, hurt each foe
// once (the hit list is never cleared) with the "hit" effect and a push from the owner, apply
// no item option, and end at their lifetime. Without an owner they hit nothing and fly out
// their lifetime. A class says whether a weapon-skill hit heals the owner.

#include <string>
#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class pierceshot : public projectile {
 public:
  HitList enemyLst;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 protected:
  // The pooled template; empty for a class that brings its own visual before the set-up.
  pierceshot(std::string pooled, bool heals) : pooled_(std::move(pooled)), heals_(heals) {}

 private:
  void onHit(Actor& foe);

  std::string pooled_;
  bool heals_;
};
