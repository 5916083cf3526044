/*
 * Flies a piercing shot that also removes hostile shots on its way. Each frame it moves, passes
 * touched foes to onHit and touched shots to clearShot, and decides last whether to end, so the
 * final frame's tests still run. lifetime serves as the countdown and enemyLst as the memory of
 * foes hit.
 */
#include "skills/hydra.h"

#include <cmath>
#include <string_view>

#include "core/tables/characters.h"
#include "core/tables/skills.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "skills/monsterbullet.h"

using engine::Vector3;

bool hydra::isBossClass(const Actor& a) {
  const SOTable::CharacterInfo* row = a.info();
  // An actor without a row counts as no boss, so its shots are cleared too.
  if (!row) return false;
  std::string_view p = row->Pattern;
  return p == "Boss" || p == "SequenceBoss" || p == "EliteBoss";
}

void hydra::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir, int32_t skillID,
                 int32_t level) {
  filename = "Hydra";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  float l = dir.magnitude();
  // A direction of length 1e-5 or less becomes zero, which avoids a division by zero; the shot
  // then stays in place.
  direction = l > 1e-5f ? dir / l : Vector3::zero();
  if (const SOTable::SkillInfo* row = stage() ? stage()->skillRow(skillID) : nullptr)
    speed = levelValue(*row, row->bulletspd, level - 1, "bulletspd");
  if (engine::Transform* t = prefabTransform()) {
    t->localScale = Vector3(range, range, range);
    t->setRotation(engine::Quaternion::Euler(0.0f, monsterbullet::yawOf(dir), 0.0f));
  }
}

void hydra::process(float delta) {
  setPosition(position + direction * speed * delta);
  SkillStage* st = stage();
  if (Actor* own = owner.get(); own && st) {
    st->collisioncheckall(own, Vector3(position.x, 0.0f, position.z), range, [&](Actor& foe) { onHit(foe); });
    // Looks the owner up again, since the hits above may have removed it.
    if (Actor* still = owner.get())
      st->collisioncheckall(*still, *this, range, [&](projectile& shot) { clearShot(shot); });
  }
  lifetime -= delta;
  if (lifetime <= 0.0f || enemyLst.size() >= kMaxFoes) release();
}

void hydra::onHit(Actor& foe) {
  // The test is > and not >=, so six entries still let one more in: with 5 listed and 4 new foes
  // touched, two are hurt and the list stops at 7.
  if (enemyLst.size() > kMaxFoes || shotrules::inList(enemyLst, foe)) return;
  if (isBossClass(foe)) lifetime = -1.0f;  // ends after this frame's tests
  damage(foe, 1.0f, std::nullopt);
  shotrules::push(*this, foe);
  if (engine::GameObject* bite = shotrules::instance(*stage(), "fx/Hydra_hit")) {
    bite->transform()->setPosition(Vector3(position.x, 0.0f, position.z));
    bite->scene().Destroy(bite, kBiteLife);
  }
  enemyLst.push_back(foe.handle());
}

void hydra::clearShot(projectile& shot) {
  const Actor* shooter = shot.owner.get();
  if (shooter && isBossClass(*shooter)) return;
  // Only plain monsters' shots and shots whose owner has gone; the player's side is never
  // reported.
  shot.release();
}
