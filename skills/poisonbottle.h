#pragma once
// The poison bottle: thrown along the ground from its spawn point (depth stretched like all
// movement along z), its clock advanced by the row's speed, so the lifetime is the length of
// the throw; its height is the bottle curve at the clock's share of the throw, times its spawn
// height above the owner. One frame after the clock reaches the lifetime it moves once more,
// breaks with its sound and leaves a poison pool at its place on the ground.

#include <string>

#include "skills/projectile.h"

class poisonbottle : public projectile {
 public:
  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 protected:
  virtual std::string_view breakSound() const { return "poisonbottle"; }
  // The pool left where the bottle breaks, not yet set up.
  virtual std::unique_ptr<projectile> makePool() const;
  // Ground point and stretched heading; the class's visual and spawn offset stay as set.
  void throwFrom(engine::Vector3 pos, engine::Vector3 dir);

 private:
  void land();
};
