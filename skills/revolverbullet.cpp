/*
 * Sweeps a bullet along the stretch it covers in each frame. process moves the bullet first, then
 * tests circles from the old position forward and passes each foe found to hit, which lists it,
 * damages it and calls the afterHit hook. Frame carries the start point and the bonus through one
 * frame, while hitActors lasts until the next init.
 */
#include "skills/revolverbullet.h"

#include <cmath>

#include "actors/Actor.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "skills/EffectPool.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void revolverbullet::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                          int32_t skillID, int32_t level) {
  hitActors.clear();
  projectile::init(projectileID, ownerActor, target, pos, setUpDirection(dir), skillID, level);
  orientVisual();
}

void revolverbullet::orientVisual() {
  engine::Transform* t = prefabTransform();
  if (!t) return;
  t->localScale = Vector3(range, range, range);
  // Turns an angle measured from +x into a yaw measured from +z: direction (0, 0, 1) gives 90 - 90
  // = 0, and (1, 0, 0) gives 90 - 0 = 90.
  float yaw = 90.0f - std::atan2(direction.z, direction.x) * engine::Mathf::Rad2Deg;
  t->localRotation = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
}

bool revolverbullet::hasHit(const Actor& a) const {
  for (const UnitHandle<Actor>& h : hitActors)
    if (h.refersTo(&a)) return true;
  return false;
}

std::string_view revolverbullet::hitEffect() {
  SkillStage* s = stage();
  int k = s ? s->randomRange(0, static_cast<int32_t>(hitfilenames.size())) : 0;
  return hitfilenames[static_cast<size_t>(k)];
}

void revolverbullet::placeHitEffect(const Actor& a) {
  SkillStage* s = stage();
  EffectPool* pool = s ? s->effectPool() : nullptr;
  if (!pool) return;
  engine::GameObject* fx = pool->GetPrefab(hitEffect(), kHitReturn);
  if (!fx) return;
  fx->transform()->setPosition(Vector3(a.position.x, a.position.y + a.pelvispos, a.position.z));
  Vector3 back = Vector3(-direction.x, -direction.y, -direction.z);
  if (back.magnitude() > 1e-5f) fx->transform()->setRotation(engine::Quaternion::LookRotation(back));
}

void revolverbullet::hit(Actor& a, Frame& frame) {
  if (hasHit(a)) return;
  hitActors.push_back(a.handle());
  // Stored back, so once one foe earns the bonus, later foes in the same frame are hit with it
  // too.
  frame.m = behindBonus(a, frame.m);
  placeHitEffect(a);
  damage(a, frame.m, std::nullopt);
  standardKnockback(a);
  afterHit(frame);
  frame.hit = true;
}

void revolverbullet::process(float delta) {
  SkillStage* s = stage();
  float r = range;
  Frame frame{position};
  setPosition(frame.start + direction * delta * speed);
  elapedTime += delta;
  float length = (position - frame.start).magnitude();

  // For a unit direction, circles of radius r spaced 2r apart just touch. With r = 0.5 and a
  // length of 2.2 the offsets are 0, 1 and 2; 3 ends the loop.
  float step = 2.0f * r;
  if (!(step > 0.0f) && s)
    s->warnOnce("revolverbullet: a range of " + std::to_string(r) + " gives no sweep step; only the start point is tested");
  for (int k = 0;; ++k) {
    float offset = step > 0.0f ? step * static_cast<float>(k) : 0.0f;
    if (offset > length || (k > 0 && !(step > 0.0f))) break;
    Vector3 at = frame.start + direction * offset;
    if (s) s->collisioncheckall(owner.get(), Vector3(at.x, 0.0f, at.z), r, [&](Actor& a) { hit(a, frame); });
    if (!frame.hit) continue;
    if (s && !hitActors.empty()) {
      Actor* last = hitActors.back().get();
      if (last) s->PlayOneShot("projectile", last->position, 1.0f);
    }
    // Decided after the whole circle query, so an ordinary bullet can hurt several foes at one
    // point before it ends.
    if (!isWeponSkill()) {
      release();
      return;
    }
    turnOnHit();
    if (!piercesAfterHit()) {
      release();
      return;
    }
  }
  // Checked after the sweep, so the last frame's path can still hit.
  if (elapedTime > lifetime) {
    release();
    return;
  }
  if (isOutsideView()) release();
}
