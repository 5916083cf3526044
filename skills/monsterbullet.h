#pragma once
// The common enemy shot: flies straight, sweeps the stretch it covered in the frame in steps
// of its range, damages the actors of the other side once each, and ends on its first hit at
// the tip, at its lifetime, or with its shooter.
//
//   auto p = factory.make("monsterbullet");   // a monster's script, owner = the monster
//
// The player's options act on it: 5 (behind bonus, weapon-skill shots only), 43 (each hit
// multiplied by the option times the hits taken before), 44 with 43 (a pushing wave at the
// shot), and 7 through the shared blast. The shots of the fourth boss derive from it.

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class monsterbullet : public projectile {
 public:
  monsterbullet() : monsterbullet("monster_bullet", "hit") {}

  HitList hitActors;  // foes the sweep has hit

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

  // The effect's yaw for a direction on the ground: 90 - atan2(z, x) degrees.
  static float yawOf(engine::Vector3 dir);

 protected:
  monsterbullet(std::string pooled, std::string_view hitFx) : pooled_(std::move(pooled)), hitFx_(hitFx) {}

  // Ends the shot when its shooter is missing or dead; true when it did.
  bool endsWithOwner();
  // P0 and the frame's move and age; the distance moved.
  float move(float delta, engine::Vector3& p0);
  // One sweep step at offset s from p0, then the tip; s moves on by the range. A range not
  // above 0 would never get through the stretch: s then jumps past it (one step a frame).
  void sweepStep(engine::Vector3 p0, float& s);
  void turnVisual();

  float m_ = 1.0f;  // the frame's damage multiplier

 private:
  bool alreadyHit(const Actor& foe) const;
  void sweepRule(Actor& foe, engine::Vector3 at);
  void tipRule(Actor& foe, engine::Vector3 tip);
  // Option 5, options 43 and 44, the damage and the push.
  void hit(Actor& foe);

  std::string pooled_;
  std::string_view hitFx_;
};
