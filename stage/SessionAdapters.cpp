/*
 * Gives actors and other callers access to the running session, looking its parts up at each call
 * instead of keeping pointers to them. SessionActors addresses units by index and turns a bad
 * index into zero or no action. SessionActorStage supplies table rows, limits, rates, renderers
 * and effects, and for several optional parts falls back to a neutral result when they are absent.
 * A new actor passes through createActor, which attaches it to this stage, and then insertActor,
 * which hands it to the unit manager.
 */
#include "stage/SessionAdapters.h"

#include "actors/Actor.h"
#include "actors/DamageHud.h"
#include "actors/Player.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "render/Avarta.h"
#include "render/SpineAnimator.h"
#include "skills/EffectPool.h"
#include "skills/SkillStage.h"
#include "stage/ingamemanager.h"

// ---- SessionActors ----

Actor* SessionActors::at(int actor) const {
  UnitManager* units = session_.unitmanager.get();
  // The sign is tested before the cast, since -1 as a size_t would be a huge number. With 3 units
  // the indices 0 to 2 pass and 3 gives null.
  if (!units || actor < 0 || static_cast<size_t>(actor) >= units->actors().size()) return nullptr;
  return &units->actors()[static_cast<size_t>(actor)];
}

bool SessionActors::hasActor(int actor) const { return at(actor) != nullptr; }

float SessionActors::hp(int actor) const {
  const Actor* a = at(actor);
  return a ? a->hp : 0.0f;
}

float SessionActors::maxhp(int actor) const {
  const Actor* a = at(actor);
  return a ? a->maxhp : 0.0f;
}

void SessionActors::setHp(int actor, float hp) {
  // The number is stored as given, with no clamp to zero or maxhp here.
  if (Actor* a = at(actor)) a->hp = hp;
}

void SessionActors::EquipmentSkill(int actor, int32_t skillId, int32_t level) {
  if (Actor* a = at(actor)) a->EquipmentSkill(skillId, level);
}

void SessionActors::ReleaseAllSkill(int actor) {
  if (Actor* a = at(actor)) a->ReleaseAllSkill();
}

// ---- SessionActorStage ----

const SOTable::CharacterInfo* SessionActorStage::characterRow(int32_t id) const {
  return session_.stageWorld().data.characters.GetCharacterInfo(id);
}

const engine::AnimationCurve* SessionActorStage::knockbackCurve() const {
  const engine::AnimationCurve& curve = session_.stageWorld().data.knockbackData.curve;
  // An empty curve is reported as null, so callers test only the pointer. It points into the
  // stage's table data and is not theirs to free.
  return curve.empty() ? nullptr : &curve;
}

const engine::AnimationCurve* SessionActorStage::tweenCurve() const {
  const engine::AnimationCurve& curve = session_.stageWorld().data.tweenCurveData.curve;
  return curve.empty() ? nullptr : &curve;
}

WorldLimits SessionActorStage::limits() const {
  // A copy taken at the time of the call: a caller that keeps it does not see limits changed
  // later. With no ground loaded the defaults of WorldLimits stand.
  WorldLimits w;
  if (const map* g = session_.world.get()) {
    w.leftlimit = g->leftlimit;
    w.rightlimit = g->rightlimit;
    w.toplimit = g->toplimit;
    w.bottomlimit = g->bottomlimit;
    w.isLeftlimit = g->isLeftlimit;
    w.isRightlimit = g->isRightlimit;
    w.isToplimit = g->isToplimit;
    w.isBottomlimit = g->isBottomlimit;
  }
  return w;
}

float SessionActorStage::enemySpeedUpRate() const { return session_.enemySpeedUpRate; }
float SessionActorStage::playerSpeedDownRate() const { return session_.playerSpeedDownRate; }
float SessionActorStage::moveSpeed() const { return session_.start().dna().moveSpeed; }

std::optional<OptionValues> SessionActorStage::optionValue(int32_t id) const {
  // Nothing is returned rather than zeros, which would read as an option in force.
  if (!session_.playerInfo) return std::nullopt;
  return session_.playerInfo->getOptionValue(id);
}

float SessionActorStage::passiveValue(int32_t id) const {
  return session_.playerInfo ? session_.playerInfo->getPassiveValue(id) : 0.0f;
}

// Skeletal rows get a skeleton object of their own in the stage's scene; sprite-drawn rows
// share the clip tables of their file through the session's cache.
std::unique_ptr<ActorRenderer> SessionActorStage::makeRenderer(const SOTable::CharacterInfo& row,
                                                               std::string_view action, Direction facing) {
  // Only sprite-drawn rows use the action and facing; this branch leaves both unread.
  if (row.resourceType == SOTable::CharacterInfo::eResourceType::spine) {
    auto spine = std::make_unique<SpineAnimator>(session_.stageWorld().engine);
    spine->loadAnimations(0, "Character/" + row.FileName, nullptr, false);
    return spine;
  }
  return Avarta::fromCache(session_.animations, row.FileName, nullptr, action, facing);
}

float SessionActorStage::random01() { return session_.stageWorld().engine.random.Value(); }
float SessionActorStage::dnaCritical() const { return session_.start().dna().critical; }

float SessionActorStage::playerAttack() const {
  UnitManager* units = session_.unitmanager.get();
  // Uses the unit at index 0, the same place player() looks; with no units the attack is 0.
  if (!units || units->actors().empty()) return 0.0f;
  return units->actors()[0].getAttk();
}

engine::Vector3 SessionActorStage::cameraPosition() const { return session_.cameraPosition; }

// Effects come from the scene's pool and go back after their life.
void SessionActorStage::playEffect(std::string_view name, engine::Vector3 at, float life) {
  EffectPool* pool = EffectPool::of(session_.stageWorld().engine.scene);
  if (!pool) return;
  // The pool can yield no object for a request, and then there is nothing to place.
  if (engine::GameObject* fx = pool->GetPrefab(name, life)) fx->transform()->setPosition(at);
}

// Numbers go to the run's pool, which the program registers with the engine; without one
// (tests of other parts) they show nothing.
void SessionActorStage::showDamageNumber(engine::Vector3 at, EDamageFxType kind, std::string_view text,
                                         engine::Color labelColor) {
  if (DamageHudPool* pool = session_.stageWorld().engine.services.get<DamageHudPool>())
    pool->show(at, kind, text, labelColor);
}

void SessionActorStage::CalculateDamage(int32_t skillId, float damage) {
  if (session_.ingameUI) session_.ingameUI->CalculateDamage(skillId, damage);
}

void SessionActorStage::lockArena() {
  if (session_.waveGenerator) session_.waveGenerator->lockArena();
}

std::unique_ptr<Actor> SessionActorStage::createActor(std::string_view className) {
  std::unique_ptr<Actor> actor = session_.classes.create(className);  // an unknown name is logged
  // Attached before it is handed out, so the actor can already reach the stage while it is set up.
  // The caller owns it until it is passed to insertActor.
  if (actor) actor->attach(*this);
  return actor;
}

Actor& SessionActorStage::insertActor(std::unique_ptr<Actor> actor) {
  // Ownership moves to the unit manager, which must exist by now: the result is a reference, so
  // there is no null to fall back on.
  return session_.unitmanager->insertActor(std::move(actor));
}

PlayerOptionClocks* SessionActorStage::playerClocks() {
  // A dynamic_cast of null gives null, so a missing player and a first unit of another class end
  // the same way.
  auto* hero = dynamic_cast<Player*>(player());
  return hero ? &hero->clocks : nullptr;
}

Actor* SessionActorStage::player() {
  UnitManager* units = session_.unitmanager.get();
  if (!units || units->actors().empty()) return nullptr;
  Actor& first = units->actors()[0];
  // Only the first unit is examined, so the player has to be inserted before the others. It must
  // be on team A, have the player type and not be a pet; if an enemy stands first, the stage
  // reports no player.
  return first.team == Team::TEAM_A && first.playerType == PlayerType::PLAYER && !first.isPet() ? &first : nullptr;
}

int32_t SessionActorStage::killCount() const { return session_.playerInfo ? session_.playerInfo->kill : 0; }

void SessionActorStage::createField(const FieldRequest& request) {
  // Without a skill stage the request is dropped, and the caller is not told.
  if (SkillStage* skills = session_.skillStage()) skills->createField(request);
}
