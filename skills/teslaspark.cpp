/*
 * Runs a beam's tip from caster to target and strikes once. process places the tip by the time
 * elapsed before this frame, then adds the frame and checks for the strike. isHit blocks a second
 * one.
 */
#include "skills/teslaspark.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "skills/LightningBalls.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "skills/teslaball.h"

using engine::Vector3;

namespace {
const engine::Color kTeslaColor{0.12f, 0.6588235f, 0.9921569f, 1.0f};
}

Vector3 pelvisOf(const Actor& a) { return a.position + Vector3(0.0f, a.pelvispos, 0.0f); }

void teslaspark::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                      int32_t skillID, int32_t level) {
  if (!target) return;
  filename = "TeslagunTrail";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (engine::Transform* t = prefabTransform()) t->LookAt(target->position);
  lifetime = kLifetime;
  time = 0.0f;
}

void teslaspark::process(float delta) {
  Actor* target = _target.get();
  if (!target) {
    release();
    return;
  }
  Vector3 o = position;
  Vector3 t = target->position;
  // The reach time is 0.035 s. In frames of 1/60 s, a is 0, 0.48 and 0.95, and the strike falls in
  // the third frame, when time becomes 0.05.
  float a = std::clamp(time / (kReach * lifetime), 0.0f, 1.0f);
  Actor* own = owner.get();
  // Without an owner the start is basePosition, as localpos cancels out.
  Vector3 s = (own ? own->position : basePosition - localpos) + localpos;
  setPosition(s + (pelvisOf(*target) - s) * a);
  time += delta;
  if (time >= kReach * lifetime && !isHit) {
    damage(*target, 1.0f, "TeslagunHit", kTeslaColor);
    // The damage may remove the target, so it is looked up again before the push.
    if (Actor* still = _target.get()) {
      shotrules::push(*this, *still);
      if (SkillStage* st = stage()) st->PlayOneShot("electricalsound", still->position, 1.0f);
      lightning::throwBalls<teslaball>(*this, owner.get(), still, still->position, o, t);
    }
    isHit = true;
  }
  if (time >= lifetime) release();
}
