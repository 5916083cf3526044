#pragma once
// The zeus spark: a beam like the tesla spark that strikes its target and then chains on to
// the nearest foe not yet struck (no distance limit, any actor of the other side), up to three
// links; the last link (the third, or one that finds no next foe) throws option 10's zeus
// balls. The links of one chain share the list of the owner and the foes struck so far. A
// spark's release lets its particles fade where they are for a second: a later link's own
// visual is taken apart and destroyed, the first link's pooled one is given back whole after it.

#include <array>
#include <memory>
#include <string_view>

#include "skills/projectile.h"

class zeusspark : public projectile {
 public:
  static constexpr std::array<std::string_view, 3> hitfilename = {"Zeus_hit1", "Zeus_hit2", "Zeus_hit3"};
  static constexpr float kLifetime = 0.35f;
  static constexpr float kReach = 0.1f;
  static constexpr float kFade = 1.0f;  // seconds the detached particles stay
  using Targets = std::array<UnitHandle<Actor>, 4>;

  std::shared_ptr<Targets> targetLst;
  bool isHit = false;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  // The next link k >= 1 of a chain, listed by its creator: it starts at pos and strikes
  // targets[k + 1].
  void init(int32_t projectileID, Actor* owner, std::shared_ptr<Targets> targets, engine::Vector3 pos,
            engine::Vector3 dir, float damageMultiply, int32_t skillID, int32_t level);
  void process(float delta) override;
  void release() override;

 private:
  void strike(Actor& target, engine::Vector3 from, engine::Vector3 to);
};
