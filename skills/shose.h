#pragma once
// The flame-trail emitter of option 72: follows its owner for the rest of the stage and lays a
// small burning field (radius 0.4, option 72's damage factor and duration) once its clock has
// passed the option's interval and the owner has moved 0.1 since the last flame (the first
// flame needs no move). Its own visual, the trail's line, is kept at scale 0. It ends only
// with the stage, or at its next frame once its owner has left.

#include <string>

#include "skills/projectile.h"

class shose : public projectile {
 public:
  static constexpr const char* kFlame = "ShoesOfHephaestus_trail_flame";
  static constexpr float kFlameRange = 0.4f;

  float movingDelta = 0.0f;

  // A new emitter listed in the stage's projectiles and set up.
  static shose& create(SkillStage& stage, const std::string& filename, Actor* owner, engine::Vector3 pos);

  void initCustom(const std::string& filename, Actor* owner, engine::Vector3 pos);
  void process(float delta) override;
};
