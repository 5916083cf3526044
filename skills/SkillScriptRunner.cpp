/*
 * Carries out one compiled script command at a time for an actor's skill slot. runCommand() picks
 * the record and branches on its type; effects and projectiles go into the stage, while movement,
 * lock and end flags are written to the slot. One shot's direction reaches the next through
 * slot.prevViewDir. Effects carried by an actor are listed in owner.effects, where createFxChild()
 * adds them and destroyChildFx() finds them by name.
 */
#include "skills/SkillScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "actors/Actor.h"
#include "actors/childEffect.h"
#include "actors/skill.h"
#include "core/tables/skills.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "skills/ProjectileFactory.h"
#include "skills/SkillStage.h"
#include "skills/SkillStats.h"
#include "skills/compiledskills.h"
#include "skills/projectile.h"
#include "stage/ItemOptionIds.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr std::string_view kNoClip = "none";
constexpr std::string_view kWeaponSlot = "weapon";
constexpr std::string_view kWeaponMaterial = "weapon/weapons";
constexpr int kSkillLayer = 1;
constexpr int kAegisLayer = 3;

std::vector<engine::ParticleSystem*> particleSystems(GameObject& g) {
  return g.GetComponentsInChildren<engine::ParticleSystem>(true);
}

// The longest start delay plus duration of the systems (0 without any).
float longestLength(const std::vector<engine::ParticleSystem*>& systems) {
  float longest = 0.0f;
  for (const engine::ParticleSystem* ps : systems) longest = std::max(longest, ps->totalLength());
  return longest;
}

// Every system plays through in `lifeTime` seconds; a life of 0 leaves their speed alone.
void fitToLife(const std::vector<engine::ParticleSystem*>& systems, float lifeTime) {
  // Also turns away a negative life and avoids a division by 0. A system 2 seconds long with a
  // life of 0.5 gets speed 2 / 0.5 = 4.
  if (!(lifeTime > 0.0f)) return;
  for (engine::ParticleSystem* ps : systems) ps->simulationSpeed = ps->totalLength() / lifeTime;
}
}  // namespace

// Brings the yaw into the range from 0 to below 360: -90 becomes 270 and 360 becomes 0.
float facingYawOf(const Actor& actor) {
  float yaw = actor.direction.eulerAngles().y;
  while (yaw < 0.0f) yaw += 360.0f;
  while (yaw >= 360.0f) yaw -= 360.0f;
  return yaw;
}

bool facesLeft(const Actor& actor) { return actor._Anim && actor._Anim->getDirection() == Direction::L; }

Quaternion yawRotation(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::up()); }

void faceVector(Actor& actor, Vector3 v) { actor.faceYaw(facingYaw(v.x, v.z)); }

// A checkCount below 1 lets the command run every time; a checkCount of 3 lets it run at
// processCount 3, 6 and 9. Count 0 needs its own test, as 0 % 3 is 0 too.
bool SkillScriptRunner::inCycle(int32_t checkCount, int32_t processCount) {
  if (checkCount < 1) return true;
  return processCount != 0 && processCount % checkCount == 0;
}

const ISkillScript* SkillScriptRunner::script(const std::string& name) const { return stage_.script(name); }

Actor* SkillScriptRunner::findNearActor(const Actor& owner) { return stage_.findNearActor(owner); }

void SkillScriptRunner::runCommand(skill& slot, Actor& owner, const ISkillScript& script, size_t index) {
  // The scripts handed out are the stage's compiled ones; the record is changed only by a
  // RandomTarget command, which keeps the distance it measured.
  auto* compiled = const_cast<compiledskills*>(dynamic_cast<const compiledskills*>(&script));
  if (!compiled || index >= compiled->commands.size()) return;
  CompiledCommand& cmd = *compiled->commands[index];
  // The casts below are unchecked, so each record's type must match the class it was compiled as.
  switch (cmd.type) {
    case SkillCommand::CreateProjectile:
      createProjectile(slot, owner, static_cast<CommandCreateProjectile&>(cmd));
      break;
    case SkillCommand::CreateFx:
      createFx(slot, owner, static_cast<const CommandCreateFx&>(cmd));
      break;
    case SkillCommand::CreateFxChild:
      createFxChild(slot, owner, static_cast<const CommandCreateFxChild&>(cmd));
      break;
    case SkillCommand::DestroyChildFx:
      destroyChildFx(owner, static_cast<const CommandDestroyChildFx&>(cmd).fxName);
      break;
    case SkillCommand::Action: {
      const auto& a = static_cast<const CommandAction&>(cmd);
      action(owner, a.actionName, a.isLoop, kSkillLayer);
      break;
    }
    case SkillCommand::AegisAction: {
      const auto& a = static_cast<const CommandAegisAction&>(cmd);
      bool aegis = owner.HasAgies();
      const std::string& clip = aegis ? a.actionName : a.skillActionName;
      if (clip != kNoClip) action(owner, clip, false, aegis ? kAegisLayer : kSkillLayer);
      break;
    }
    case SkillCommand::PlaySound: {
      const auto& s = static_cast<const CommandSound&>(cmd);
      stage_.PlayOneShot(s.actionName, owner.position, s.pitch);
      break;
    }
    case SkillCommand::RemoveAllProjectileType: {
      const std::type_info* cls = nullptr;
      switch (factory_.classOf(static_cast<const CommandRemoveAllProjectileType&>(cmd).projectileName, cls)) {
        case ProjectileFactory::Kind::Unknown:
          stage_.releaseAllPrjectile(nullptr);  // a name of no class releases every projectile
          break;
        case ProjectileFactory::Kind::NotBuilt:
          break;  // no projectile of that class can exist
        case ProjectileFactory::Kind::Built:
          stage_.releaseAllPrjectile(cls);
          break;
      }
      break;
    }
    case SkillCommand::Moving:
      slot.moving = static_cast<const CommandMoving&>(cmd).moving;
      slot.movingDirection = forwardOf(owner);
      break;
    case SkillCommand::EndSkill:
      slot.isSkillEnd = true;
      slot.moving = 0.0f;
      break;
    case SkillCommand::StartSkill:
      slot.isSkillEnd = false;
      break;
    case SkillCommand::Look:
      look(owner, static_cast<const CommandLook&>(cmd).look == LookType::Target);
      break;
    case SkillCommand::SetPosition: {
      const auto& positions = static_cast<const CommandPosition&>(cmd).position;
      // The size is passed as the upper bound, so randomRange() must leave that bound out: with 3
      // positions the index has to be 0, 1 or 2. An empty list leaves the owner in place.
      if (!positions.empty())
        owner.position = positions[static_cast<size_t>(stage_.randomRange(0, static_cast<int32_t>(positions.size())))];
      break;
    }
    case SkillCommand::ChangeWeponSlot:
      changeWeapon(owner, static_cast<const CommandChangeWeapon&>(cmd).weaponName);
      break;
    case SkillCommand::LockOn:
      slot.isLockOn = true;
      break;
    case SkillCommand::LockOff:
      slot.isLockOn = false;
      break;
    case SkillCommand::CreateIndicator: {
      const auto& c = static_cast<const CommandCreateIndicator&>(cmd);
      createIndicator(slot, owner, c.indicatorName, c.scaleX);
      break;
    }
    case SkillCommand::DestroyIndicator:
      slot.release();
      break;
    default:
      break;  // a kind above the known ones is passed over
  }
}

// Returns the shot's direction and may replace target, which the caller has already set to the
// nearest foe. Only the two random cases do so, with nullptr when no foe is found;
// ViewNearDirection can therefore aim at one foe while target names another.
Vector3 SkillScriptRunner::projectileDirection(skill& slot, Actor& owner, CommandCreateProjectile& cmd,
                                               Actor*& target) {
  const Vector3 forward = Vector3::forward();
  auto towards = [&](const Actor* foe) {
    // Without a foe the shot goes where the owner faces.
    if (!foe) return forwardOf(owner);
    Vector3 v = foe->position - owner.position;
    return Vector3(v.x, 0.0f, v.z).normalized();
  };
  switch (cmd.dir) {
    case DirectionType::NearDirection:
      return towards(stage_.findNearActor(owner));
    case DirectionType::ViewNearDirection:
      return towards(stage_.findViewNearActor(owner, cmd.dirAngle));
    case DirectionType::ViewDirection:
      return yawRotation(facingYawOf(owner)) * forward;
    case DirectionType::RandomDirection:
    case DirectionType::RandomTarget: {
      target = stage_.FindRandomTarget(&owner);
      if (!target) return forward;
      // The distance is measured with height, but the direction is level: a foe at an offset of
      // (3, 0, 4) is 5 away, so a RandomTarget shot starts at the foe, shifted by cmd.position.
      Vector3 v = target->position - owner.position;
      // The distance lives in the shared record: a later run without a target keeps it.
      if (cmd.dir == DirectionType::RandomTarget) cmd.directionDistance = v.magnitude();
      return yawRotation(facingYaw(v.x, v.z)) * forward;
    }
    case DirectionType::PrevDirection:
      // Turns from the last shot's direction, mirrored when the owner faces left. After a shot at
      // 0 degrees, three such commands with dirAngle 15 go out at 15, 30 and 45 degrees, or at
      // -15, -30 and -45 facing left.
      return turnAboutY(slot.prevViewDir, facesLeft(owner) ? -cmd.dirAngle : cmd.dirAngle);
    case DirectionType::ImageDirection:
      return Vector3(facesLeft(owner) ? -1.0f : 1.0f, 0.0f, 0.0f);
    case DirectionType::SkillRotate:
      // A negative distance mirrors the angle, and createProjectile() then starts the shot on the
      // opposite side: skillAngle 30 with distance -2 gives a yaw of -30 and a start 2 units back
      // along it.
      return yawRotation(cmd.directionDistance < 0.0f ? -owner.skillAngle : owner.skillAngle) * forward;
  }
  return forward;
}

void SkillScriptRunner::createProjectile(skill& slot, Actor& owner, CommandCreateProjectile& cmd) {
  if (!inCycle(cmd.checkCount, slot.processCount)) return;
  const Vector3 start = owner.position;
  Actor* target = stage_.findNearActor(owner);
  Vector3 d = projectileDirection(slot, owner, cmd, target);
  // Kept even if no projectile is made below, so a fan of PrevDirection shots holds its angles
  // when one class is not built.
  slot.prevViewDir = d;
  // Must come after projectileDirection(), which may have just rewritten directionDistance for
  // RandomTarget.
  const Vector3 spawn = start + d * cmd.directionDistance + cmd.position;

  std::unique_ptr<projectile> made = factory_.make(cmd.projectileName);
  if (!made) return;
  engine::log::debug("CreateProjectile : ", cmd.projectileName);
  made->attach(stage_);
  projectile& p = stage_.insertProjectile(std::move(made));
  p.init(0, &owner, target, spawn, d, slot.id, slot.level);
  p.setWeponSkill(slot.isWeponSkill);
}

// A non-null result means the stage has a scene, so callers use *stage_.scene() without a test.
// With both bounds 0 or more, a number drawn from them is appended: "hit" with 1 and 4 may load
// "fx/hit2". A negative bound keeps the plain name.
const engine::Template* SkillScriptRunner::effectTemplate(const std::string& name, int32_t from, int32_t to) {
  engine::Resources* res = stage_.resources();
  if (!res || !stage_.scene()) return nullptr;
  std::string path = "fx/" + name;
  if (from >= 0 && to >= 0) path += std::to_string(stage_.randomRange(from, to));
  auto tmpl = res->load<engine::Template>(path);
  if (!tmpl) {
    stage_.warnOnce("skill script: no effect template " + path + "; the command does nothing");
    return nullptr;
  }
  return tmpl.get();  // the resources' cache keeps it
}

// Table value times the passive: an impactsize of 2 with a Range passive of 0.25 gives 2 * 1.25 =
// 2.5. The lookup takes the level counted from 0, hence level - 1. Without a row the result is 0.
float SkillScriptRunner::rangeScale(const skill& slot) {
  const SOTable::SkillInfo* row = stage_.skillRow(slot.id);
  if (!row) return 0.0f;
  float b = SkillStats::at(stage_, *row, row->impactsize, slot.level - 1, "impactsize");
  return b * (1.0f + stage_.passiveValue(PassiveSkill::Range));
}

void SkillScriptRunner::createFx(skill& slot, Actor& owner, const CommandCreateFx& cmd) {
  if (!inCycle(cmd.checkCount, slot.processCount)) return;
  const engine::Template* tmpl = effectTemplate(cmd.fxName, cmd.from, cmd.to);
  if (!tmpl) return;
  engine::log::debug("AA:", cmd.fxName);
  engine::Scene& scene = *stage_.scene();
  GameObject* fx = tmpl->Instantiate(scene);
  engine::Transform* t = fx->transform();

  const bool left = facesLeft(owner);
  const bool behind = cmd.directionDistance < 0.0f;
  Quaternion r = owner.direction;
  if (cmd.dir == DirectionType::ImageDirection) r = yawRotation(left ? -90.0f : 90.0f);
  // A negative distance turns the effect round, whatever dir asked for, and v turns with it. The
  // offset below then uses the distance without its sign: facing 90 with distance -2 gives a yaw
  // of 270 and a place 2 units behind.
  if (behind) r = yawRotation(facingYawOf(owner) + 180.0f);
  const Vector3 v = yawRotation(r.eulerAngles().y) * Vector3::forward();

  if (owner._Anim && owner._Anim->isSkeletal()) {
    if (engine::Transform* body = owner._Anim->GetTransform()) {
      t->localScale = Vector3::one();
      t->SetParent(body, true);
    }
  }
  t->setPosition(owner.position + v * std::fabs(cmd.directionDistance) + cmd.position);
  t->setRotation(r);

  const float a = facingYaw(v.x, v.z) * engine::Mathf::Deg2Rad;
  std::vector<engine::ParticleSystem*> systems = particleSystems(*fx);
  // A negative life means the effect's own: it is destroyed after the length of its longest
  // system, with the speeds unchanged. Otherwise the systems are sped up or slowed down to fit
  // lifeTime.
  if (cmd.lifeTime < 0.0f) {
    float longest = longestLength(systems);
    scene.Destroy(fx, longest);
    engine::log::debug("LifeTime : ", longest);
    if (cmd.isRotate)
      for (engine::ParticleSystem* ps : systems) ps->startRotation = left || behind ? -a : a;
  } else {
    fitToLife(systems, cmd.lifeTime);
    scene.Destroy(fx, cmd.lifeTime);
    if (cmd.isRotate)
      for (engine::ParticleSystem* ps : systems) ps->startRotation = left != behind ? -a : a;
  }

  // The scale is only a switch here: any value but 1 takes the size from rangeScale().
  if (cmd.scale != 1.0f) {
    float size = rangeScale(slot);
    engine::Transform* parent = t->parent();
    // Detached while the size is set, so the body's scale does not enter into it, then attached
    // again.
    t->SetParent(nullptr, true);
    // x is mirrored when just one of left and behind holds: size 2 gives x = -2 facing left, and 2
    // again when the effect is also behind.
    t->localScale = Vector3(left != behind ? -size : size, size, size);
    t->SetParent(parent, true);
  } else {
    float x = std::fabs(t->localScale.x);
    t->localScale.x = behind ? -x : x;
  }
  engine::log::debug("LifeTime : ", cmd.lifeTime);
}

void SkillScriptRunner::createFxChild(skill& slot, Actor& owner, const CommandCreateFxChild& cmd) {
  // A negative byeTime marks an effect that gets no timed end. A second one of the same name is
  // not added while the first is alive.
  if (cmd.byeTime < 0.0f) {
    for (const childEffect& carried : owner.effects) {
      GameObject* g = carried.effect.get();
      if (g && carried.duration < 0.0f && g->name() == cmd.fxName) return;
    }
  }
  engine::Transform* bone = owner._Anim ? owner._Anim->boneTransform(cmd.boneName) : nullptr;
  if (!bone) {
    stage_.warnOnce("skill script: actor " + std::to_string(owner._id) + " has no bone " + cmd.boneName +
                    "; " + cmd.fxName + " is not shown");
    return;
  }
  const engine::Template* tmpl = effectTemplate(cmd.fxName, cmd.from, cmd.to);
  if (!tmpl) return;
  engine::Scene& scene = *stage_.scene();
  GameObject* fx = tmpl->Instantiate(scene);
  // Named without the number effectTemplate() may append, because the check above and
  // destroyChildFx() look for the plain fxName.
  fx->setName(cmd.fxName);
  engine::Transform* t = fx->transform();
  t->SetParent(bone, true);
  t->localPosition = cmd.position;
  t->localRotation = Quaternion::identity();

  std::vector<engine::ParticleSystem*> systems = particleSystems(*fx);
  float life = cmd.lifeTime;
  if (cmd.lifeTime < 0.0f) {
    life = longestLength(systems);
    engine::log::debug("LifeTime : ", life);
  } else {
    fitToLife(systems, cmd.lifeTime);
  }
  // The delay is the life; byeTime only decides whether there is one. With byeTime 0, a negative
  // lifeTime and a longest system of 1.5 seconds, the effect goes after 1.5.
  if (cmd.byeTime >= 0.0f) scene.Destroy(fx, life);
  owner.effects.emplace_back(cmd.byeTime, fx);

  t->localScale = Vector3::one();
  if (cmd.scale != 1.0f) {
    float size = rangeScale(slot);
    t->localScale = Vector3(size, size, size);
  }
  if (facesLeft(owner)) t->localScale.x = -t->localScale.x;
}

// Removes the first live effect of that name, timed or not, and no more. It returns right after
// the erase, which makes the iterator invalid.
void SkillScriptRunner::destroyChildFx(Actor& owner, const std::string& fxName) {
  for (auto it = owner.effects.begin(); it != owner.effects.end(); ++it) {
    GameObject* g = it->effect.get();
    if (!g || g->name() != fxName) continue;
    g->scene().Destroy(g);
    owner.effects.erase(it);
    return;
  }
}

// An owner without a skeletal animation gets just the clip; loop and layer are dropped.
void SkillScriptRunner::action(Actor& owner, const std::string& clip, bool loop, int layer) {
  if (owner._Anim && owner._Anim->isSkeletal())
    owner._Anim->setClipLayer(layer, clip, loop);
  else
    owner.setAction(clip);
}

void SkillScriptRunner::look(Actor& owner, bool atTarget) {
  if (atTarget) {
    // With no foe the owner keeps its facing.
    if (Actor* foe = stage_.findNearActor(owner)) faceVector(owner, (foe->position - owner.position).normalized());
    return;
  }
  float x = stage_.randomRange(-1.0f, 1.0f);
  float z = stage_.randomRange(-1.0f, 1.0f);
  faceVector(owner, Vector3(x, 0.0f, z).normalized());
}

void SkillScriptRunner::changeWeapon(Actor& owner, const std::string& weaponName) {
  if (!owner._Anim || !owner._Anim->isSkeletal()) return;
  const SpriteInfo* sprite = stage_.weaponSprite(weaponName);
  if (!sprite) {
    stage_.warnOnce("skill script: no weapon sprite " + weaponName + "; the weapon stays as it is");
    return;
  }
  if (!owner._Anim->setSlotSprite(kWeaponSlot, *sprite, kWeaponMaterial))
    stage_.warnOnce("skill script: actor " + std::to_string(owner._id) + " cannot show weapon " + weaponName);
}

void SkillScriptRunner::createIndicator(skill& slot, Actor& owner, const std::string& name, float scaleX) {
  // Both bounds are -1, so no number is appended. A missing template returns before the release
  // below, and the old indicator stays.
  const engine::Template* tmpl = effectTemplate(name, -1, -1);
  if (!tmpl) return;
  // A second indicator replaces the first, which would otherwise stay on the ground for good.
  slot.release();
  GameObject* g = tmpl->Instantiate(*stage_.scene());
  g->transform()->setPosition(owner.position);
  g->transform()->localScale.x = scaleX;
  slot.indicator = g;
}
