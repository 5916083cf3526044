#pragma once
// The double-edged axe: spirals out from its spawn point, its outward direction turning at
// `speed` degrees a second while its distance grows with the square of its age; hits as the
// axe (every sub-step test that finds a foe hurts it).

#include "skills/axe.h"

class doubleedgedaxe : public axe {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;
};
