/*
 * Flies a rocket along two curves and ends it in a blast. Each frame process samples both curves
 * at the share of the lifetime used, moves and turns the visual, hurts foes in contact, then tests
 * for the ground and the clock. Either one leads to blowUp, which hurts once more over the range,
 * plays sound and effect, and releases the shot. The look given at construction decides whether
 * contact or blast pushes.
 */
#include "skills/missile.h"

#include "core/tables/DataAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "skills/EffectPool.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void missile::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                   int32_t skillID, int32_t level) {
  filename = std::string(look_.pooled);
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  height = pos.y;
  if (engine::Transform* t = prefabTransform()) {
    if (Actor* aim = _target.get()) t->LookAt(aim->position);
    // Has to follow projectile::init, which reads the range from the skill row.
    t->localScale = Vector3(range, range, range);
  }
  curveIndex = 0;
}

std::string_view missile::randomHit() {
  return look_.hits[static_cast<size_t>(stage()->randomRange(0, static_cast<int32_t>(look_.hits.size())))];
}

void missile::process(float delta) {
  SkillStage* st = stage();
  if (!st) return;
  const MissileData* curves = st->missileData();
  const engine::AnimationCurve* hc = curves ? curves->height(curveIndex) : nullptr;
  const engine::AnimationCurve* sc = curves ? curves->speed(curveIndex) : nullptr;
  if (!hc || !sc)
    st->warnOnce("rocket: no curve " + std::to_string(curveIndex) + " in the missile curves; it lands at once");
  // A lifetime of 0 counts as finished, which also avoids dividing by zero.
  float t = lifetime > 0.0f ? std::min(time / lifetime, 1.0f) : 1.0f;
  float h = hc ? hc->Evaluate(t) : 0.0f;
  float s = sc ? sc->Evaluate(t) : 0.0f;
  float step = delta * s * speed;
  // x and z build on the last position, but y is set afresh: spawn height 4 and a curve value of
  // 0.5 give 2, plus this step's climb.
  Vector3 next(position.x + direction.x * step, h * height + direction.y * step, position.z + direction.z * step);
  if (engine::Transform* tr = prefabTransform()) tr->LookAt(next);
  setPosition(next);

  if (Actor* own = owner.get()) {
    st->collisioncheckall(*own, *this, range, [&](Actor& foe) {
      damage(foe, 1.0f, randomHit());
      if (look_.contactPushes) shotrules::push(*this, foe);
    });
  }
  // Setting the clock to its end makes the test below blow the rocket up in this same frame.
  if (position.y - range < 0.0f) time = lifetime;
  time += delta;
  if (time >= lifetime) blowUp();
}

void missile::blowUp() {
  SkillStage* st = stage();
  if (Actor* own = owner.get()) {
    st->collisioncheckall(*own, *this, range, [&](Actor& foe) {
      damage(foe, 1.0f, std::nullopt);
      if (!look_.contactPushes) shotrules::push(*this, foe);
    });
  }
  st->PlayOneShot(*look_.blastSound, position, 1.0f);
  if (EffectPool* pool = st->effectPool()) {
    if (engine::GameObject* fx = pool->GetPrefab(randomHit(), look_.blastLife))
      fx->transform()->setPosition(Vector3(position.x, 0.0f, position.z));
  }
  release();
}
