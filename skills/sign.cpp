/*
 * Circles an object around its owner, hurting foes it touches and ending shots it meets. process
 * places it from angle, advances angle and the clock, then queries foes and projectiles around the
 * new position. blade_ selects the effect, the clock and how touches are recorded.
 */
#include "skills/sign.h"

#include <algorithm>

#include "core/gameSetting.h"
#include "engine/core/Quaternion.h"
#include "skills/AreaRules.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "skills/hydra.h"

using engine::Vector3;

void sign::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir, int32_t skillID,
                int32_t level) {
  filename = blade_ ? "BladeSign" : "sign";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (!blade_ && ownerActor) setPosition(ownerActor->position + localpos);
  arearules::scale(*this, range);
  angle = 0.0f;
}

void sign::process(float delta) {
  Actor* own = owner.get();
  SkillStage* st = stage();
  if (!own || !st) return release();
  Vector3 v = engine::Quaternion::Euler(0.0f, angle, 0.0f) * localpos;
  setPosition(Vector3(own->position.x + v.x, own->position.y + v.y,
                      own->position.z + v.z * gameSetting::zunit * 100.0f));
  // One capped step drives both the turn and the clock, so a long frame neither jumps far along
  // the circle nor uses up extra lifetime.
  float d = std::min(delta, kMaxStep);
  angle += d * speed;
  float& clock = blade_ ? time : elapedTime;
  clock += d;

  st->collisioncheckall(*own, *this, range, [&](Actor& foe) { onTouch(foe); });
  // The owner is fetched again in case the foe callbacks just above made it leave the stage.
  if (Actor* still = owner.get()) st->collisioncheckall(*still, *this, range, [&](projectile& shot) { sweep(shot); });
  arearules::dropAway(hitActors, position, range);
  if (clock >= lifetime) release();
}

void sign::onTouch(Actor& foe) {
  if (shotrules::inList(hitActors, foe)) return;
  SkillStage* st = stage();
  if (blade_) {
    // A barricade is never listed: it is hit in every frame it touches the blade.
    if (!foe.isBarricade()) hitActors.push_back(foe.handle());
    st->PlayOneShot("hit", foe.position, 1.0f);
    damage(foe, 1.0f, std::nullopt);
    standardKnockback(foe);
    return;
  }
  // Unlike the blade, this form lists barricades too, so a listed one is not hit again.
  hitActors.push_back(foe.handle());
  damage(foe, 1.0f, std::nullopt);
  standardKnockback(foe);
  st->PlayOneShot("projectile", foe.position, 1.0f);
}

void sign::sweep(projectile& shot) {
  const Actor* shooter = shot.owner.get();
  // Shots of a boss class pass; a shot whose owner has gone cannot be checked and is ended.
  if (shooter && hydra::isBossClass(*shooter)) return;
  shot.release();
}
