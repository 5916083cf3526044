/*
 * Answers skill scripts and projectiles by forwarding each question to the part that owns the
 * data: unit queries and projectiles to the registry, rows and curves to the tables, options and
 * passives to the progression. Optional parts are tested at every call and a missing one gives a
 * neutral answer, but `units` is dereferenced untested and has to outlive this object. Randomness,
 * resources and the effect pool take an explicitly given part first and otherwise fall back to the
 * registry or the scene.
 */
#include "stage/StageSkills.h"

#include "actors/barricade.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "skills/EffectPool.h"
#include "skills/OptionFields.h"
#include "skills/compiledskills.h"
#include "stage/IngamePlayerInfo.h"
#include "stage/UnitManager.h"

const SOTable::SkillInfo* StageSkills::skillRow(int32_t id) const {
  return parts_.data ? parts_.data->skills.GetSkillInfo(id) : nullptr;
}

// Looks up with find, so an unknown name adds no entry to the map. The script stays owned by the
// tables; callers only borrow the pointer.
compiledskills* StageSkills::script(const std::string& name) {
  if (!parts_.data) return nullptr;
  auto it = parts_.data->skillscripts.find(name);
  return it == parts_.data->skillscripts.end() ? nullptr : it->second.get();
}

// An empty optional means there is no option to read, which a caller can tell apart from an option
// whose values are 0.
std::optional<OptionValues> StageSkills::optionValue(int32_t id) const {
  return parts_.progression ? parts_.progression->getOptionValue(id) : std::nullopt;
}

float StageSkills::passiveValue(int32_t id) const {
  return parts_.progression ? parts_.progression->getPassiveValue(id) : 0.0f;
}

float StageSkills::dnaBulletSpeed() const { return parts_.bulletSpeed ? parts_.bulletSpeed() : 0.0f; }

float StageSkills::dnaBulletSize() const { return parts_.bulletSize ? parts_.bulletSize() : 0.0f; }

Actor* StageSkills::findNearActor(const Actor& actor) { return parts_.units->findNearActor(actor); }

Actor* StageSkills::findViewNearActor(const Actor& actor, float angle) {
  return parts_.units->findViewNearActor(actor, angle);
}

Actor* StageSkills::FindRandomTarget(const Actor* actor) { return parts_.units->FindRandomTarget(actor); }

// Hands on the registry's own list by reference, without a copy, so the registry decides how long
// its contents stay valid.
const std::vector<UnitHandle<Actor>>& StageSkills::getRangeInActors(const Actor& actor, engine::Vector3 position,
                                                                    engine::Vector3 forward, float range,
                                                                    float angle) {
  return parts_.units->getRangeInActors(actor, position, forward, range, angle);
}

void StageSkills::collisioncheckall(const Actor* actor, engine::Vector3 position, float radius,
                                    const OnActor& callback) {
  parts_.units->collisioncheckall(actor, position, radius, callback);
}

void StageSkills::collisioncheckall(const Actor& actor, const projectile& p, float radius, const OnActor& callback) {
  parts_.units->collisioncheckall(actor, p, radius, callback);
}

// A null `cls` releases projectiles of every class. Otherwise the registry compares exact types,
// so a class derived from `cls` is left alone, as are shots already marked for release.
void StageSkills::releaseAllPrjectile(const std::type_info* cls) { parts_.units->releaseAllPrjectile(cls); }

// Ownership moves to the registry. The reference is good until the registry frees the shot, which
// happens at the end of the frame in which it was removed.
projectile& StageSkills::insertProjectile(std::unique_ptr<projectile> p) {
  return parts_.units->insertProjectile(std::move(p));
}

void StageSkills::forEachBarricade(const std::function<void(barricade&)>& visit) {
  // A reflection moves the shot only; the list keeps its length through the walk.
  if (!parts_.units->hasBarricades()) return;
  // This is a plain index loop, not a registered Walk, so nothing corrects `k` if `visit` removes
  // an actor. The isBarricade test is what makes the downcast valid.
  const UnitList<Actor>& list = parts_.units->actors();
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k].isBarricade()) visit(static_cast<barricade&>(list[k]));
}

std::array<engine::Vector3, 4> StageSkills::viewCorners() const { return parts_.units->viewCorners; }

ArenaBounds StageSkills::arena() const { return parts_.units->arena; }

float StageSkills::randomRange(float min, float max) {
  // The engine's float range includes both ends; a draw of exactly max counts as min.
  float v = random().Range(min, max);
  // Keeps the range half open: for 0 to 360, a draw of 360 becomes 0, so both ends of a circle are
  // not counted twice. The `max > min` test leaves an empty range such as 2 to 2 at its single
  // value.
  return v >= max && max > min ? min : v;
}

int32_t StageSkills::randomRange(int32_t min, int32_t max) { return random().Range(min, max); }

// A separate source lets the skills draw without advancing the registry's sequence.
engine::IRandom& StageSkills::random() { return parts_.random ? *parts_.random : parts_.units->random(); }

// Null when there is neither a given part nor a scene that belongs to an engine, so callers have
// to test the result.
engine::Resources* StageSkills::resources() {
  if (parts_.resources) return parts_.resources;
  engine::Engine* eng = parts_.scene ? engine::Engine::of(*parts_.scene) : nullptr;
  return eng ? &eng->resources : nullptr;
}

// StageSkillSystem::install stores this result in the shared skill services once; a pool that
// appears later is not seen there until the next install.
EffectPool* StageSkills::effectPool() {
  if (parts_.pool) return parts_.pool;
  return parts_.scene ? EffectPool::of(*parts_.scene) : nullptr;
}

void StageSkills::PlayOneShot(const std::string& name, engine::Vector3 position, float pitch) {
  if (parts_.playSound) parts_.playSound(name, position, pitch);
}

const SpriteInfo* StageSkills::weaponSprite(const std::string& name) const {
  return parts_.data ? parts_.data->weaponSprites.find(name) : nullptr;
}

WorldLimits StageSkills::limits() const { return parts_.actors ? parts_.actors->limits() : WorldLimits{}; }

Actor* StageSkills::player() { return parts_.actors ? parts_.actors->player() : nullptr; }

void StageSkills::createField(const FieldRequest& request) { optionfields::create(*this, request); }

// Differs from the actor version only in the callback type, so the callback passed in decides
// which overload runs.
void StageSkills::collisioncheckall(const Actor& actor, const projectile& p, float radius,
                                    const OnProjectile& callback) {
  parts_.units->collisioncheckall(actor, p, radius, callback);
}

// These four return addresses inside the tables, not copies, so they hold only while the tables
// live.
const MissileData* StageSkills::missileData() const { return parts_.data ? &parts_.data->missileData : nullptr; }
const CurveData* StageSkills::axeData() const { return parts_.data ? &parts_.data->axeData : nullptr; }
const CurveData* StageSkills::canData() const { return parts_.data ? &parts_.data->canData : nullptr; }
const CurveData* StageSkills::venombottleData() const {
  return parts_.data ? &parts_.data->venombottleCurveData : nullptr;
}

Actor* StageSkills::findNearActor(std::span<const UnitHandle<Actor>> excluded, engine::Vector3 position) {
  return parts_.units->findNearActor(excluded, position);
}
