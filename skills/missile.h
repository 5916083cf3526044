#pragma once
// The rocket: climbs and falls on the designer's height curve (times its spawn height) at a
// speed shaped by the speed curve, hurts what it touches on the way every frame of contact,
// and blows up where it lands (within its range of the ground) or at its lifetime: a blast
// over its range, a sound and one of three blast effects. `missile1` is the second rocket:
// another look, its contact pushes and its blast does not.

#include <array>
#include <string>
#include <string_view>

#include "skills/projectile.h"

class missile : public projectile {
 public:
  static constexpr std::array<std::string_view, 3> hitMisslePrefabName = {
      "ActiveDefenseA_hit1", "ActiveDefenseA_hit2", "ActiveDefenseA_hit3"};

  // Names the sound service is handed by reference (kept, so a blast allocates nothing).
  static inline const std::string kAlphaBlast = "activedefense-alpha2";
  static inline const std::string kBetaBlast = "activedefense-beta2";

  missile() : missile({"rocket", hitMisslePrefabName, &kAlphaBlast, 0.6f, false}) {}

  float height = 0.0f;
  int32_t curveIndex = 0;

  void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos, engine::Vector3 dir,
            int32_t skillID, int32_t level) override;
  void process(float delta) override;

 protected:
  struct Look {
    std::string_view pooled;
    std::array<std::string_view, 3> hits;
    const std::string* blastSound;
    float blastLife;
    bool contactPushes;  // else the blast pushes
  };
  explicit missile(Look look) : look_(look) {}

 private:
  std::string_view randomHit();
  void blowUp();

  Look look_;
};
