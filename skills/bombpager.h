#pragma once
// The bombardment pager's shell: a mortar shell with a pooled visual that sinks from its
// absolute spawn height (not its height above the owner) and bursts with its own effect.

#include "skills/mortar.h"

class bombpager : public mortar {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override { projectile::release(); }

 protected:
  std::string_view burstEffect() const override { return "BombardmentPager_hit"; }
};
