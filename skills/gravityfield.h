#pragma once
// The gravity field: an aura on its owner for the rest of the stage that hits each foe in it
// once per cast (no hit effect, a push from the owner) and halves its speed for good. One is
// live at a time (`single`): casting again re-configures it from the new level and lets every
// foe be hit again, and the new object ends unused. Casting it ends a live electrostatic
// field. It ends at its next frame once its owner has left.

#include <vector>

#include "actors/UnitHandle.h"
#include "skills/HitList.h"
#include "skills/projectile.h"

class gravityfield : public projectile {
 public:
  static constexpr float kSlow = 0.5f;
  // The live aura's handle (kept as the base's handle, which is what a projectile gives).
  static UnitHandle<projectile> single;

  HitList enemyList;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void release() override;
  void process(float delta) override;

  // The live aura, nullptr when none is.
  static gravityfield* live();
};
