#pragma once
// The slow electric ball the lightning strikes throw with option 10: a swept bullet of fixed
// size 1, speed 4 and lifetime 3 that ends at its first hit unless it is a weapon-skill ball
// with option 13 (then it turns after each hit with option 12), at its lifetime, or once it
// leaves the camera's view. `zeusball` is the same with the zeus look.

#include <string>
#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class teslaball : public projectile {
 public:
  static constexpr float kRange = 1.0f;
  static constexpr float kSpeed = 4.0f;
  static constexpr float kLifetime = 3.0f;

  teslaball() : teslaball("Teslagun_electricalBall") {}

  HitList hitActors;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 protected:
  explicit teslaball(std::string pooled) : pooled_(std::move(pooled)) {}

 private:
  void onHit(Actor& foe);

  std::string pooled_;
  bool crash_ = false;
  float m_ = 1.0f;
};
