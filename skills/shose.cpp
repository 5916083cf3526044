/*
 * Trails burning fields behind a moving owner. create lists the emitter and then sets it up;
 * process keeps it at a fixed offset from the owner and lays a flame when both the distance and
 * the clock allow it, then resets both.
 */
#include "skills/shose.h"

#include "skills/AreaRules.h"
#include "skills/EffectPool.h"
#include "skills/SkillStage.h"
#include "skills/nuclearField.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

shose& shose::create(SkillStage& stage, const std::string& name, Actor* ownerActor, Vector3 pos) {
  auto made = std::make_unique<shose>();
  made->attach(stage);
  auto& emitter = static_cast<shose&>(stage.insertProjectile(std::move(made)));
  emitter.initCustom(name, ownerActor, pos);
  return emitter;
}

void shose::initCustom(const std::string& name, Actor* ownerActor, Vector3 pos) {
  SkillStage* st = stage();
  filename = name;
  lifetime = -1.0f;
  EffectPool* pool = st ? st->effectPool() : nullptr;
  prefab = pool ? pool->GetPrefab(filename, 0.0f) : nullptr;
  owner = ownerActor ? ownerActor->handle() : UnitHandle<Actor>();
  _level = 1;
  _damageMultiply = 1.0f;
  // The growth applies to a range still 0, so the line is drawn at scale 0; the line's look
  // does not depend on its object's scale.
  float grow = st ? st->passiveValue(PassiveSkill::Range) : 0.0f;
  range = range * (1.0f + grow);
  arearules::scale(*this, range);
  knockback = 0.0f;
  // With no owner this is just pos, and process ends the emitter at its first frame.
  localpos = ownerActor ? pos - ownerActor->position : pos;
  setPosition(pos);
  movingDelta = 0.2f;
  range = 1.0f;
}

void shose::process(float delta) {
  Actor* own = owner.get();
  SkillStage* st = stage();
  if (!own || !st) return release();
  Vector3 next = own->position + localpos;
  // Adds up the path walked, not the distance from the last flame: 0.06 out and 0.06 back make
  // 0.12, enough for a flame.
  movingDelta += (next - position).magnitude();
  setPosition(next);
  auto v = st->optionValue(ItemOption::FlameShoes);
  // Without the option's values no flame is laid, but distance and time keep adding up.
  if (v && movingDelta >= 0.1f && time > (*v)[2]) {
    time = 0.0f;
    nuclearField::create(*st, kFlame, own, position, kFlameRange, (*v)[1], (*v)[0], nuclearField::Damage);
    movingDelta = 0.0f;
  }
  time += delta;
}
