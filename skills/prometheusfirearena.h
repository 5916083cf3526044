#pragma once
// The Prometheus fire arena: a circle of fire (2.5 grown like every skill range) that burns
// each foe in it once, with the "hit" effect and a push from the owner, for three seconds.

#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class prometheusfirearena : public projectile {
 public:
  static constexpr float kBaseRange = 2.5f;
  static constexpr float kLifetime = 3.0f;

  HitList enemyLst;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 protected:
  virtual const char* effectName() const { return "Prometheus_firearea"; }
};
