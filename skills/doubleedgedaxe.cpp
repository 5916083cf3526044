/*
 * Places the axe afresh each frame from its spawn point, turned direction and age, and leaves
 * travel and hits to sweepTo.
 */
#include "skills/doubleedgedaxe.h"

#include "engine/core/Transform.h"
#include "skills/CurveSweep.h"

using engine::Vector3;

void doubleedgedaxe::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                          int32_t skillID, int32_t level) {
  filename = "DoubleEdgedAxe";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) t->localScale = Vector3(range, range, range);
  angle = 0.0f;
}

void doubleedgedaxe::process(float delta) {
  Vector3 v = curvesweep::turn(direction, angle);
  float t0 = time;
  time += delta;
  angle += speed * delta;
  // Angle and t0 both date from before this frame: age 0 gives basePosition, age 2 a factor of 4.
  sweepTo(basePosition + v * (t0 * t0));
  if (time >= lifetime) release();
}
