#include "skills/dummyprojectile.h"

#include "actors/skill.h"
#include "skills/AreaRules.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"

using engine::Vector3;

void dummyprojectile::process(float delta) {
  Actor* own = owner.get();
  SkillStage* st = stage();
  if (!own || own->hp <= 0.0f || !st) return release();
  setPosition(own->position + localpos);
  // The sector query's list is refilled by the next query (a hit's blast may ask one): a copy.
  const auto& query =
      st->getRangeInActors(*own, arearules::ground(position), arearules::flatUnit(direction), range, arcAngle);
  inRange_.assign(query.begin(), query.end());
  for (const UnitHandle<Actor>& h : inRange_) {
    Actor* foe = h.get();
    if (!foe || foe->isBarricade() || shotrules::inList(hitActors, *foe)) continue;
    OnHitActor(*foe);
    damage(*foe, 1.0f, skill::commonFx[0]);
    standardKnockback(*foe);
    hitActors.push_back(h);
  }
  lifetime -= delta;
  if (lifetime <= 0.0f) release();
}
