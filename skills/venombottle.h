#pragma once
// The venom bottle: thrown like the poison bottle, but from its absolute spawn height (not its
// height above the owner), with a visual of its own from the shot visual pool (as made); it
// breaks with its own sound and leaves a venom pool.

#include "skills/poisonbottle.h"

class venombottle : public poisonbottle {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;

 protected:
  std::string_view breakSound() const override { return "venombottle"; }
  std::unique_ptr<projectile> makePool() const override;
};
