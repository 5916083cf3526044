#pragma once
// The revolver's straight bullet: each frame it moves, then tests its whole path of the
// frame at points 2 x range apart, so however fast it flies it skips no foe. Each foe is hit
// once per bullet. The shotgun shells reuse the sweep with their own effect and blast.
//
//   auto b = factory.make("revolverbullet");   // then listed and init'ed as any projectile
//
// A step that is not above 0 (a range of 0 or less) tests the start point alone.

#include <array>
#include <string_view>
#include <vector>

#include "actors/UnitHandle.h"
#include "skills/HitList.h"
#include "skills/projectile.h"

class revolverbullet : public projectile {
 public:
  static constexpr std::array<std::string_view, 3> hitfilenames = {"revolver_hit1", "revolver_hit2",
                                                                   "revolver_hit3"};
  static constexpr float kHitReturn = 1.0f;  // seconds a hit effect stays out

  revolverbullet() { filename = "revolver_bullet"; }

  HitList hitActors;  // foes already hit by this bullet

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

  bool hasHit(const Actor& a) const;

 protected:
  struct Frame {
    engine::Vector3 start;  // where the frame's move began
    bool hit = false;
    float m = 1.0f;  // the behind bonus, kept for the frame
  };
  // The effect placed on a foe that was hit.
  virtual std::string_view hitEffect();
  // What follows the knockback of a hit (the shells' blast).
  virtual void afterHit(Frame&) {}
  // Direction as stored and drawn; the auto shotgun normalises it.
  virtual engine::Vector3 setUpDirection(engine::Vector3 dir) const { return dir; }
  // The instance's scale and yaw from range and direction.
  void orientVisual();

 private:
  void hit(Actor& a, Frame& frame);
  void placeHitEffect(const Actor& a);
};
