/*
 * Holds what the shots share: set-up from a skill row, movement, damage, push, item options and
 * release. A derived class sets its filename or prefab, calls init, and then adjusts what init
 * filled in. During flight its process moves the shot and calls damage and the option helpers,
 * which resolve the owner from its handle and do nothing if it has gone. release restores the
 * trails, returns a pooled visual and raises beRelease, which makes later calls harmless.
 */
#include "skills/projectile.h"

#include <algorithm>
#include <cmath>

#include "actors/abnormal.h"
#include "actors/skill.h"
#include "core/tables/skills.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/particles/TrailRenderer.h"
#include "skills/EffectPool.h"
#include "skills/SkillStage.h"
#include "skills/SkillStats.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

namespace {
constexpr float kBlastReturn = 1.0f;  // seconds a blast effect stays out
}

Vector3 forwardOf(const Actor& actor) { return actor.direction * Vector3::forward(); }

engine::Transform* projectile::prefabTransform() const {
  engine::GameObject* g = prefab.get();
  return g ? g->transform() : nullptr;
}

// Moves the logical position and the visual together; writing position directly would leave the
// visual behind.
void projectile::setPosition(Vector3 p) {
  position = p;
  if (engine::Transform* t = prefabTransform()) t->setPosition(p);
}

float projectile::levelValue(const SOTable::SkillInfo& row, const std::vector<float>& column, int32_t index,
                             std::string_view columnName) const {
  // Without a stage a missing entry reads as 0 with no warning.
  if (!stage_) return index >= 0 && static_cast<size_t>(index) < column.size() ? column[index] : 0.0f;
  return SkillStats::at(*stage_, row, column, index, columnName);
}

void projectile::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                      int32_t skillID, int32_t level) {
  _id = projectileID;
  _skillID = skillID;
  direction = dir;
  // The offset from the owner at spawn; without an owner it is the spawn point itself.
  localpos = ownerActor ? pos - ownerActor->position : pos;
  _target = target ? target->handle() : UnitHandle<Actor>();
  // With no filename, a prefab the derived class has already set stays in place.
  if (!filename.empty()) {
    EffectPool* pool = stage_ ? stage_->effectPool() : nullptr;
    prefab = pool ? pool->GetPrefab(filename, 0.0f) : nullptr;
  }
  basePosition = pos;
  setPosition(pos);

  const SOTable::SkillInfo* row = stage_ ? stage_->skillRow(skillID) : nullptr;
  if (!row) {
    engine::log::warning("projectile: no skill row ", skillID, "; its stats stay 0");
  } else {
    arcAngle = 0.0f;
    size_t k = static_cast<size_t>(level - 1);
    // Levels start at 1, so level 3 reads entry 2. The level test is needed as well, because level
    // 0 would wrap k to a huge index.
    if (level >= 1 && k < row->rotationAngle.size())
      arcAngle = static_cast<float>(row->rotationAngle[k]);
    else
      stage_->warnOnce("skill " + std::to_string(skillID) + ": rotationAngle has no entry " +
                       std::to_string(level - 1) + "; taken as 0");
    _damageMultiply = levelValue(*row, row->atkvalue, level - 1, "atkvalue");
    // Owners that use player speed get their figures from SkillStats at the shot's level.
    if (ownerActor && ownerActor->usesPlayerSpeed()) {
      SkillStats stats(*stage_);
      speed = stats.GetSkillSpeed(*row, level);
      range = stats.GetSkillRange(*row, level);
      knockback = stats.GetSkillKnockback(*row, level);
      lifetime = stats.GetSkillLifeTime(*row, level);
    } else {
      // Monsters' shots take the first level's, whatever the skill's level.
      speed = levelValue(*row, row->bulletspd, 0, "bulletspd");
      range = levelValue(*row, row->impactsize, 0, "impactsize");
      knockback = levelValue(*row, row->knockback, 0, "knockback");
      lifetime = levelValue(*row, row->lifetime, 0, "lifetime");
    }
  }
  // Has to follow the stats, since trail widths are multiplied by the range.
  takeTrails();
  owner = ownerActor ? ownerActor->handle() : UnitHandle<Actor>();
  _level = level;
}

void projectile::takeTrails() {
  trails_.clear();
  engine::GameObject* g = prefab.get();
  if (!g) return;
  for (engine::TrailRenderer* trail : g->GetComponentsInChildren<engine::TrailRenderer>(true)) {
    trail->Clear();
    // The width is recorded before it is scaled: 0.5 with range 2 is drawn at 1.0, and 0.5 is what
    // restoreTrails puts back.
    trails_.emplace_back(trail, trail->widthMultiplier);
    trail->widthMultiplier *= range;
  }
}

void projectile::restoreTrails() {
  // The width recorded at set-up comes back as it was: no division by a range that may be 0.
  for (auto& [handle, width] : trails_) {
    if (engine::TrailRenderer* trail = handle.get()) {
      trail->Clear();
      trail->widthMultiplier = width;
    }
  }
  trails_.clear();
}

void projectile::release() {
  if (beRelease) return;
  if (engine::GameObject* g = prefab.get()) {
    // Done before the return, so the next shot to take this visual finds the original widths and
    // no old trail.
    restoreTrails();
    if (!filename.empty()) {
      EffectPool* pool = stage_ ? stage_->effectPool() : nullptr;
      if (pool && pool->hasPool(filename)) {
        pool->Return(filename, g);
        prefab.reset();
      } else {
        engine::log::error("FileName Not Found:", filename);
      }
    }
  }
  // Raised even when no pool took the visual, so a release is not tried twice.
  beRelease = true;
}

void projectile::process(float delta) {
  Actor* own = owner.get();
  if (own && stage_) {
    for (const UnitHandle<Actor>& h : stage_->getRangeInActors(*own, position, direction, kPlainReach, kPlainAngle)) {
      Actor* foe = h.get();
      if (!foe) continue;  // left the stage in an earlier hit of this frame
      foe->OnDamage(kPlainDamage, skill::commonFx[0], engine::Color::white(), _skillID, false);
    }
  }
  setPosition(position + direction * speed * delta);
  time += delta;
  if (lifetime <= time) release();
}

void projectile::damage(Actor& foe, float m, std::optional<std::string_view> hitFx, engine::Color color) {
  Actor* own = owner.get();
  if (!own) return;
  // An attack of 10, a skill factor of 1.5 and m of 2 deal 30.
  foe.OnDamage(own->getAttk() * _damageMultiply * m, hitFx, color, _skillID, false);
}

void projectile::standardKnockback(Actor& foe) const {
  Actor* own = owner.get();
  if (!own) return;
  Vector3 d = foe.position - own->position;
  float l = d.magnitude();
  // A foe 3 away in x and 4 in z is pushed along (0.6, 0, 0.8); one at the owner's own position
  // gets no direction, which avoids dividing by zero.
  foe.knockbackDir = l > 1e-5f ? Vector3(d.x / l, 0.0f, d.z / l) : Vector3::zero();
  foe.knockbackTime = 1.0f;
  foe.knockbackRange = knockback;
}

float projectile::behindBonus(const Actor& foe, float m) const {
  Actor* own = owner.get();
  if (!_isWeponSkill || !own || !stage_) return m;
  auto bonus = stage_->optionValue(ItemOption::BehindBonus);
  if (!bonus) return m;
  Vector3 toOwner = (own->position - foe.position).normalized();
  // True for a foe at the owner's back: with the owner at the origin facing +z and the foe at z
  // -2, the dot product is 1. The bonus then replaces m and is at least 1.
  if (Vector3::Dot(toOwner, forwardOf(*own)) > 0.0f) return std::max((*bonus)[0], 1.0f);
  return m;
}

void projectile::turnOnHit() {
  if (!_isWeponSkill || !stage_ || !stage_->optionValue(ItemOption::TurnOnHit)) return;
  direction = turnAboutY(direction, stage_->randomRange(-30.0f, 30.0f));
}

bool projectile::piercesAfterHit() const {
  return _isWeponSkill && stage_ && stage_->optionValue(ItemOption::Pierce).has_value();
}

void projectile::Heal() {
  Actor* own = owner.get();
  // AttackChecker is spent by a heal, so further hits heal nothing until it is set again.
  if (!own || !own->AttackChecker || !stage_) return;
  auto heal = stage_->optionValue(ItemOption::HealOnHit);
  if (!heal) return;
  float maxHp = own->GetMaxHp();
  // Capped at the maximum: 95 of 100 with a value of 0.1 would reach 105 and stops at 100.
  own->hp = std::min(own->hp + (*heal)[0] * maxHp, maxHp);
  own->AttackChecker = false;
}

// Uses the stage unchecked, so callers test it first, as Explosion and OnHitActor do.
void projectile::blastEffect(Vector3 at, float r) {
  EffectPool* pool = stage_->effectPool();
  if (!pool) return;
  std::string_view name = skill::commonFx[static_cast<size_t>(stage_->randomRange(6, 8))];
  if (engine::GameObject* fx = pool->GetPrefab(name, kBlastReturn)) {
    fx->transform()->setPosition(at);
    fx->transform()->localScale = Vector3(r, r, r);
  }
}

void projectile::Explosion(Vector3 at, float currentMulply) {
  Actor* own = owner.get();
  if (!own || !stage_) return;
  auto blast = stage_->optionValue(ItemOption::Explosion);
  if (!blast) return;
  float r = (*blast)[0];
  blastEffect(at, r);
  // Splash hits go straight to damage and do not call Explosion again, so one blast does not set
  // off another here.
  stage_->collisioncheckall(own, at, r, [&](Actor& foe) {
    damage(foe, currentMulply, skill::commonFx[0]);
    standardKnockback(foe);
  });
}

void projectile::OnHitActor(Actor& a) {
  if (!_isWeponSkill || !stage_) return;
  Heal();
  // Bleeding needs no owner and is added before the owner test. Its last value scales with the
  // victim's maximum health: 200 with 0.02 gives 4.
  if (auto bleed = stage_->optionValue(ItemOption::Bleeding))
    a.abnormals.emplace_back(AbnormalType::BLEEDING, (*bleed)[1], (*bleed)[0], a.GetMaxHp() * (*bleed)[2]);
  Actor* own = owner.get();
  if (!own) return;
  auto blast = stage_->optionValue(ItemOption::Explosion);
  if (!blast) return;
  float r = (*blast)[0];
  blastEffect(position, r);
  // Unlike Explosion, this blast centres on the shot, uses a factor of 1 and does not push.
  stage_->collisioncheckall(*own, *this, r, [&](Actor& foe) { damage(foe, 1.0f, skill::commonFx[0]); });
}

bool projectile::isOutsideView(Vector3 p, const std::array<Vector3, 4>& c) {
  const std::array<std::pair<int, int>, 4> edges = {{{0, 1}, {2, 3}, {1, 2}, {3, 0}}};
  for (auto [from, to] : edges) {
    Vector3 e = (c[to] - c[from]).normalized();
    // A quarter turn of the edge on the ground, which points outwards when the corners run
    // clockwise seen from above with x right and z up. An edge along +x at z 1 gives (0, 0, 1), so
    // a point at z 1.5 is outside.
    Vector3 n(-e.z, e.y, e.x);
    Vector3 mid = (c[from] + c[to]) * 0.5f;
    // A point exactly on an edge counts as outside, and one such edge is enough.
    if (Vector3::Dot(n, p - mid) >= 0.0f) return true;
  }
  return false;
}

bool projectile::isOutsideView() const { return stage_ ? isOutsideView(position, stage_->viewCorners()) : false; }
