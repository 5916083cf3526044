/*
 * Runs an area that damages or slows the foes inside it, set up from plain values instead of a
 * skill row. create attaches and lists the field, then initCustom fills in what projectile::init
 * would otherwise set. Each frame process follows the owner if asked, refreshes the hit list,
 * finds foes through onFound and checks the lifetime. The list is what keeps a foe from being hurt
 * again in every frame.
 */
#include "skills/nuclearField.h"

#include "skills/AreaRules.h"
#include "skills/EffectPool.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

nuclearField& nuclearField::create(SkillStage& stage, const std::string& name, Actor* ownerActor, Vector3 pos,
                                   float r, float damageMultiply, float duration, int32_t kind) {
  auto made = std::make_unique<nuclearField>();
  // The stage must be attached before initCustom, which takes the visual, the passive and the
  // option from it.
  made->attach(stage);
  auto& field = static_cast<nuclearField&>(stage.insertProjectile(std::move(made)));
  field.initCustom(name, ownerActor, pos, r, damageMultiply, duration, kind);
  return field;
}

void nuclearField::initCustom(const std::string& name, Actor* ownerActor, Vector3 pos, float r, float damageMultiply,
                              float duration, int32_t kind) {
  SkillStage* st = stage();
  filename = name;
  lifetime = duration;
  EffectPool* pool = st ? st->effectPool() : nullptr;
  prefab = pool ? pool->GetPrefab(filename, 0.0f) : nullptr;
  owner = ownerActor ? ownerActor->handle() : UnitHandle<Actor>();
  _damageMultiply = damageMultiply;
  _level = 1;
  range = r;
  knockback = 0.0f;
  localpos = ownerActor ? pos - ownerActor->position : pos;
  setPosition(pos);
  float grow = st ? st->passiveValue(PassiveSkill::Range) : 0.0f;
  // Range 2 with a passive value of 0.25 draws at 2.5, while foes are still tested at 2.
  arearules::scale(*this, range * (1.0f + grow));
  type = kind;
  if (auto v = st ? st->optionValue(ItemOption::FieldSpeed) : std::nullopt)
    if (Actor* player = st->player()) player->insertBuff(BuffType::SpeedUp, -1.0f, (*v)[0], (*v)[1]);
}

void nuclearField::process(float delta) {
  Actor* own = owner.get();
  if (!own) return release();  // nothing left to follow or to take the attack from
  // The lower flags add up to 3 at most, so a value above 15 means PlayerWith is set, as in 17 for
  // a damage field that follows.
  if (type > 15) setPosition(own->position + localpos);
  time += delta;
  enemyRemoveTime += delta;
  // One timer serves the whole list: a foe that enters at 0.9 seconds is hurt then and again when
  // the list clears at 1.0.
  if (enemyRemoveTime >= 1.0f) {
    // A slowed foe dropped here keeps its slow until it is seen again.
    enemyList.clear();
    enemyRemoveTime = 0.0f;
  }
  if (SkillStage* st = stage())
    st->collisioncheckall(own, arearules::ground(position), range, [&](Actor& foe) { onFound(foe); });
  if (type & SpeedDown) arearules::dropAway(enemyList, position, range, [](Actor& a) { a.speedMultiply = 1.0f; });
  if (lifetime >= 0.0f && lifetime <= time) release();
}

void nuclearField::onFound(Actor& foe) {
  if (shotrules::inList(enemyList, foe)) return;
  // Damage takes precedence: a field with both flags hurts and does not slow.
  if (type & Damage) {
    float m = 1.0f;
    if (auto v = stage()->optionValue(ItemOption::FieldDamage)) m = 1.0f + (*v)[0];
    damage(foe, m, std::nullopt);
    standardKnockback(foe);
  } else if (type & SpeedDown) {
    // A factor of 0.3 leaves the foe at 0.7 of its speed.
    foe.speedMultiply = 1.0f - _damageMultiply;
  }
  enemyList.push_back(foe.handle());
}
