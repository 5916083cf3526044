/*
 * Keeps one slowing aura at a time and ends a live electrostatic field when cast. init either
 * fills in this object or updates the live one found through single; both paths then share the
 * settings for level, damage, range and push.
 */
#include "skills/gravityfield.h"

#include "core/tables/skills.h"
#include "skills/AreaRules.h"
#include "skills/EffectPool.h"
#include "skills/SkillStage.h"
#include "skills/SkillStats.h"
#include "skills/electrostaticfield.h"

using engine::Vector3;

UnitHandle<projectile> gravityfield::single;

gravityfield* gravityfield::live() {
  projectile* g = single.get();
  return g && !g->beRelease ? static_cast<gravityfield*>(g) : nullptr;
}

void gravityfield::init(int32_t, Actor* ownerActor, Actor*, Vector3 pos, Vector3, int32_t skillID, int32_t level) {
  SkillStage* st = stage();
  const SOTable::SkillInfo* row = st ? st->skillRow(skillID) : nullptr;
  if (!row) {
    if (st) st->warnOnce("gravityfield: no skill row " + std::to_string(skillID) + "; nothing cast");
    beRelease = true;
    return;
  }
  // Comes after the row check, so a cast without a row leaves the electrostatic field running.
  if (electrostaticfield* e = electrostaticfield::live()) e->release();
  electrostaticfield::single = {};

  SkillStats stats(*st);
  gravityfield* aura = live();
  const bool recast = aura != nullptr;
  // The base init is not called on this path, so the prefab, owner and position are set here by
  // hand.
  if (!recast) {
    aura = this;
    filename = "GravityField";
    EffectPool* pool = st->effectPool();
    prefab = pool ? pool->GetPrefab(filename, 0.0f) : nullptr;
    owner = ownerActor ? ownerActor->handle() : UnitHandle<Actor>();
    setPosition(pos);
    single = handle();
  }
  aura->localpos = ownerActor ? pos - ownerActor->position : pos;
  aura->_level = level;
  aura->_damageMultiply = levelValue(*row, row->atkvalue, level - 1, "atkvalue");
  aura->range = stats.GetSkillRange(*row, level);
  arearules::scale(*aura, aura->range);
  aura->enemyList.clear();
  aura->knockback = stats.GetSkillKnockback(*row, level);
  // A re-cast's own object was listed by its creator and ends without having been set up.
  if (recast) beRelease = true;
}

void gravityfield::release() {
  if (beRelease) return;
  projectile::release();
  if (single.refersTo(this)) single = {};
}

void gravityfield::process(float delta) {
  // Sets the multiplier instead of scaling it, so a foe hit by two casts stays at 0.5 and does not
  // drop to 0.25.
  arearules::followAndHitOnce(*this, enemyList, delta, [](Actor& foe) { foe.speedMultiply = kSlow; });
}
