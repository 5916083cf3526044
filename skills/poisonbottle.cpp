/*
 * Throws a bottle along an arc and replaces it with a pool where it breaks. throwFrom prepares the
 * ground point and heading, process places the bottle from its clock, and land creates the pool
 * before releasing the bottle.
 */
#include "skills/poisonbottle.h"

#include <algorithm>

#include "core/gameSetting.h"
#include "core/tables/DataAssets.h"
#include "skills/AreaRules.h"
#include "skills/SkillStage.h"
#include "skills/poisonbottleground.h"

using engine::Vector3;

void poisonbottle::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                        int32_t skillID, int32_t level) {
  filename = "PoisonousDisease_bottle";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  throwFrom(pos, dir);
}

void poisonbottle::throwFrom(Vector3 pos, Vector3 dir) {
  // Height 0, because process adds the curve's height to this point.
  basePosition = Vector3(pos.x, 0.0f, pos.z);
  Vector3 d = arearules::flatUnit(dir);
  direction = Vector3(d.x, 0.0f, d.z * gameSetting::zunit * 100.0f);
  arearules::scale(*this, range);
}

std::unique_ptr<projectile> poisonbottle::makePool() const { return std::make_unique<poisonbottleground>(); }

void poisonbottle::process(float delta) {
  SkillStage* st = stage();
  const CurveData* curve = st ? st->venombottleData() : nullptr;
  if (!curve && st) st->warnOnce("bottle: the bottle curve is not loaded; it flies flat");
  // Read before the clock moves on. With speed 2, lifetime 1 and frames of 0.25, the clock goes
  // 0.5, 1.0, 1.5, and the bottle lands in the third frame at 1.5 times its heading.
  float t = lifetime > 0.0f ? std::min(time / lifetime, 1.0f) : 1.0f;
  float h = curve ? curve->curve.Evaluate(t) : 0.0f;
  time += speed * delta;
  setPosition(Vector3(basePosition.x + direction.x * time, basePosition.y + h * localpos.y,
                      basePosition.z + direction.z * time));
  if (t == 1.0f) land();
}

void poisonbottle::land() {
  SkillStage* st = stage();
  if (st) {
    st->PlayOneShot(std::string(breakSound()), position, 1.0f);
    std::unique_ptr<projectile> made = makePool();
    made->attach(*st);
    projectile& pool = st->insertProjectile(std::move(made));
    // Passing on the same skill and level makes the pool read the bottle's own row.
    pool.init(0, owner.get(), _target.get(), Vector3(position.x, 0.01f, position.z), direction, _skillID, _level);
  }
  release();
}
