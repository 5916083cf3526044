#pragma once
// Option 10's three balls at the end of a lightning strike: along w = the way from the
// frame's start to the target, and w turned by +30 and -30 degrees.

#include <memory>

#include "engine/core/Vector3.h"
#include "skills/SkillStage.h"
#include "skills/projectile.h"

namespace lightning {

template <class Ball>
void throwBalls(projectile& spark, Actor* owner, Actor* target, engine::Vector3 at, engine::Vector3 from,
                engine::Vector3 to) {
  SkillStage* st = spark.stage();
  if (!st || !st->optionValue(ItemOption::LightningBalls)) return;
  engine::Vector3 d = from - to;
  float l = d.magnitude();
  engine::Vector3 w = l > 1e-5f ? d / -l : engine::Vector3::zero();
  for (float turn : {0.0f, 30.0f, -30.0f}) {
    auto made = std::make_unique<Ball>();
    made->attach(*st);
    projectile& ball = st->insertProjectile(std::move(made));
    ball.init(0, owner, target, at, turnAboutY(w, turn), spark._skillID, spark._level);
  }
}

}  // namespace lightning
