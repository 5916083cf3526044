/*
 * Strikes a target with a beam and passes the chain on from foe to foe. The first init starts a
 * chain and its shared targetLst; strike picks the next foe, stores it there and sets up a new
 * spark through the second init. process drives each link on its own, and release either gives the
 * visual back to a pool or fades it out.
 */
#include "skills/zeusspark.h"

#include <algorithm>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "skills/EffectPool.h"
#include "skills/LightningBalls.h"
#include "skills/ShotRules.h"
#include "skills/SkillStage.h"
#include "skills/teslaspark.h"
#include "skills/zeusball.h"

using engine::Vector3;

namespace {
const engine::Color kZeusColor{0.8773585f, 0.7870422f, 0.2193396f, 1.0f};
}

void zeusspark::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                     int32_t skillID, int32_t level) {
  filename = "ZeusTrail";
  projectile::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  if (projectileID != 0) localpos = Vector3::zero();
  if (engine::Transform* t = prefabTransform(); t && target) t->LookAt(target->position);
  // A pooled visual may come back from an earlier chain with its emission stopped.
  if (engine::GameObject* g = prefab.get())
    for (engine::ParticleSystem* ps : g->GetComponentsInChildren<engine::ParticleSystem>(true)) {
      ps->Clear();
      ps->Play();
    }
  // A new list for each chain: slot 0 holds the owner so that the search leaves it out, slot 1 the
  // first target, slots 2 and 3 the later links' targets.
  targetLst = std::make_shared<Targets>();
  if (ownerActor) (*targetLst)[0] = ownerActor->handle();
  if (target) (*targetLst)[1] = target->handle();
  direction = dir;
  time = 0.0f;
  lifetime = kLifetime;
  isHit = false;
}

// projectile::init is not called, so the fields are set by hand. filename is left alone, and while
// it is empty release takes its branch without a pool.
void zeusspark::init(int32_t projectileID, Actor* ownerActor, std::shared_ptr<Targets> targets, Vector3 pos,
                     Vector3 dir, float damageMultiply, int32_t skillID, int32_t level) {
  _level = level;
  _skillID = skillID;
  _id = projectileID;
  _damageMultiply = damageMultiply;
  if (SkillStage* st = stage()) prefab = shotrules::instance(*st, "fx/ZeusTrail");
  setPosition(pos);
  localpos = pos;
  // Link 1 reads slot 2 and link 2 slot 3; a number past the list leaves the target empty, and
  // process then releases the spark.
  size_t slot = static_cast<size_t>(projectileID + 1);
  _target = targets && slot < targets->size() ? (*targets)[slot] : UnitHandle<Actor>();
  if (engine::Transform* t = prefabTransform())
    if (Actor* aim = _target.get()) t->LookAt(aim->position);
  direction = dir;
  lifetime = kLifetime;
  time = 0.0f;
  targetLst = std::move(targets);
  owner = ownerActor ? ownerActor->handle() : UnitHandle<Actor>();
  isHit = false;
}

void zeusspark::process(float delta) {
  Actor* target = _target.get();
  if (!target) {
    release();
    return;
  }
  Vector3 o = position;
  Vector3 t = target->position;
  Actor* own = owner.get();
  // Link 0 starts from its moving owner; later links start from the fixed point where the previous
  // strike landed.
  Vector3 s = _id != 0 ? localpos : (own ? own->position : basePosition - localpos) + localpos;
  float a = std::clamp(time / (kReach * lifetime), 0.0f, 1.0f);
  setPosition(s + (pelvisOf(*target) - s) * a);
  time += delta;
  if (time >= kReach * lifetime && !isHit) strike(*target, o, t);
  if (time >= lifetime) release();
}

void zeusspark::strike(Actor& target, Vector3 from, Vector3 to) {
  isHit = true;
  // The tip may not have arrived: a first frame of 0.05 s strikes with it still at the start. The
  // next link begins from this position.
  setPosition(pelvisOf(target));
  UnitHandle<Actor> aim = target.handle();
  size_t link = static_cast<size_t>(std::clamp(_id, 0, 2));
  damage(target, 1.0f, hitfilename[link], kZeusColor);
  SkillStage* st = stage();
  if (Actor* still = aim.get()) {
    shotrules::push(*this, *still);
    if (st) st->PlayOneShot("electricalsound", still->position, 1.0f);
  }
  if (!st) return;
  if (_id <= 1 && targetLst) {
    Actor* next = st->findNearActor(std::span<const UnitHandle<Actor>>(*targetLst), position);
    (*targetLst)[static_cast<size_t>(_id + 2)] = next ? next->handle() : UnitHandle<Actor>();
    // The link is made even when no foe was found. Its target is then empty, so it ends in its
    // first frame, and this spark goes on to throw the balls.
    auto made = std::make_unique<zeusspark>();
    made->attach(*st);
    auto& link = static_cast<zeusspark&>(st->insertProjectile(std::move(made)));
    link.init(_id + 1, owner.get(), targetLst, position, Vector3::zero(), _damageMultiply, _skillID, _level);
    if (next) return;
  }
  lightning::throwBalls<zeusball>(*this, owner.get(), aim.get(), position, from, to);
}

void zeusspark::release() {
  if (beRelease) return;
  EffectPool* pool = stage() && !filename.empty() ? stage()->effectPool() : nullptr;
  engine::GameObject* g = prefab.get();
  if (g && pool && pool->hasPool(filename)) {
    // The first link's visual belongs to the pool: it stays whole, stops emitting and goes
    // back once its particles have run out.
    for (engine::ParticleSystem* ps : g->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop();
    pool->DestroyPrefab(filename, g, kFade);
  } else if (g) {
    // The particles fade where they are; the rest of the visual goes now.
    bool rootFades = false;
    for (engine::ParticleSystem* ps : g->GetComponentsInChildren<engine::ParticleSystem>(true)) {
      ps->looping = false;
      engine::GameObject* holder = ps->gameObject();
      // The root cannot be detached from itself, so its destruction waits for the fade below.
      if (holder == g) {
        rootFades = true;
        continue;
      }
      // Detached first, or the holder would go with the root when that is destroyed.
      holder->transform()->SetParent(nullptr, true);
      holder->scene().Destroy(holder, kFade);
    }
    if (rootFades)
      g->scene().Destroy(g, kFade);
    else
      g->scene().Destroy(g);
  }
  // projectile::release is not called, so the visual and the flag are settled here.
  prefab.reset();
  beRelease = true;
}
