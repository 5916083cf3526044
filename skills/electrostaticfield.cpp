/*
 * Keeps one damaging aura at a time. The first cast sets up its own object and stores the handle
 * in single; a later cast finds that object through live, updates it and gives itself up. process
 * leaves following and hitting to the shared area rules, with enemyList as the memory of foes
 * already hit.
 */
#include "skills/electrostaticfield.h"

#include "core/tables/skills.h"
#include "skills/AreaRules.h"
#include "skills/SkillStage.h"
#include "skills/SkillStats.h"

using engine::Vector3;

UnitHandle<projectile> electrostaticfield::single;

// The cast down relies on single holding only handles that init stored from this class.
electrostaticfield* electrostaticfield::live() {
  projectile* e = single.get();
  return e && !e->beRelease ? static_cast<electrostaticfield*>(e) : nullptr;
}

void electrostaticfield::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                              int32_t skillID, int32_t level) {
  SkillStage* st = stage();
  const SOTable::SkillInfo* row = st ? st->skillRow(skillID) : nullptr;
  if (!row) {
    if (st) st->warnOnce("electrostaticfield: no skill row " + std::to_string(skillID) + "; nothing cast");
    beRelease = true;
    return;
  }
  electrostaticfield* aura = live();
  const bool recast = aura != nullptr;
  if (recast) {
    aura->filename = "ElectrostaticFields1";
    aura->_level = level;
    aura->_damageMultiply = levelValue(*row, row->atkvalue, level - 1, "atkvalue");
    aura->range = SkillStats(*st).GetSkillRange(*row, level);
  } else {
    aura = this;
    filename = "ElectrostaticFields1";
    projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
    setPosition(pos);
    single = handle();
  }
  aura->localpos = ownerActor ? pos - ownerActor->position : pos;
  aura->knockback = levelValue(*row, row->knockback, level - 1, "knockback");
  // Emptying the list lets foes hit by the former cast be hit again.
  aura->enemyList.clear();
  arearules::scale(*aura, aura->range);
  // A re-cast's own object was listed by its creator and ends without having been set up.
  if (recast) beRelease = true;
}

void electrostaticfield::release() {
  if (beRelease) return;
  projectile::release();
  // Clears single only when it points here, so ending another object leaves the live aura
  // reachable.
  if (single.refersTo(this)) single = {};
}

void electrostaticfield::process(float delta) { arearules::followAndHitOnce(*this, enemyList, delta); }
