#pragma once
// What skill scripts and projectiles read and ask of the running stage: the skill rows, the
// player's options, passives and DNA, the unit registry's target and hit queries, the view
// corners, the effect pool, sounds, weapon sprites and the scene that script effects are made
// in. The stage session adapts its objects to it (stage/StageSkills); tests pass their own.
//
//   projectile& p = stage.insertProjectile(std::move(made));   // the registry owns it from here
//   for (const UnitHandle<Actor>& h : stage.getRangeInActors(owner, at, forward, 0.7f, 190))
//     if (Actor* a = h.get()) hit(*a);
//
// Everything here is main-thread only. A row or name the stage lacks gives nullptr / nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "actors/ActorStage.h"
#include "actors/UnitHandle.h"
#include "engine/core/Vector3.h"
#include "stage/ArenaBounds.h"
#include "stage/ItemOptionIds.h"

class Actor;
class barricade;
class EffectPool;
struct CurveData;
struct MissileData;
class projectile;
class compiledskills;
struct SpriteInfo;
namespace SOTable {
struct SkillInfo;
}
namespace engine {
class Scene;
class Resources;
class Material;
}  // namespace engine

class SkillStage {
 public:
  using OnActor = std::function<void(Actor&)>;
  using OnProjectile = std::function<void(projectile&)>;

  virtual ~SkillStage() = default;

  // ---- data ----
  virtual const SOTable::SkillInfo* skillRow(int32_t id) const = 0;
  // The compiled script of that name, nullptr when there is none. Not const: a RandomTarget
  // command keeps the last distance it measured in its record.
  virtual compiledskills* script(const std::string& name) = 0;
  // The values of an option the player holds, nothing when it is not held.
  virtual std::optional<OptionValues> optionValue(int32_t id) const = 0;
  // A passive skill's number at its equipped level (option 28 included), 0 when not equipped.
  virtual float passiveValue(int32_t id) const = 0;
  // The DNA record's fractions added to the hero's and pet's projectile speed and size.
  virtual float dnaBulletSpeed() const = 0;
  virtual float dnaBulletSize() const = 0;

  // ---- the unit registry ----
  virtual Actor* findNearActor(const Actor& actor) = 0;
  virtual Actor* findViewNearActor(const Actor& actor, float angle) = 0;
  virtual Actor* FindRandomTarget(const Actor* actor) = 0;
  // The nearest living actor to the point on another side than the first entry's, not among
  // the entries; no distance limit.
  virtual Actor* findNearActor(std::span<const UnitHandle<Actor>> excluded, engine::Vector3 position) = 0;
  virtual const std::vector<UnitHandle<Actor>>& getRangeInActors(const Actor& actor, engine::Vector3 position,
                                                                 engine::Vector3 forward, float range,
                                                                 float angle) = 0;
  // Point form: living foes out of their hit cool-down within radius + their radius.
  virtual void collisioncheckall(const Actor* actor, engine::Vector3 position, float radius,
                                 const OnActor& callback) = 0;
  // Projectile form: foes and barricades about the projectile, no living or cool-down filter.
  virtual void collisioncheckall(const Actor& actor, const projectile& p, float radius,
                                 const OnActor& callback) = 0;
  // Every other listed projectile with no owner or an owner of another side than `actor`,
  // within its own range plus the radius of p.
  virtual void collisioncheckall(const Actor& actor, const projectile& p, float radius,
                                 const OnProjectile& callback) = 0;
  // From last to first, every projectile not yet released of exactly that class (every one
  // for nullptr) is released and leaves the list.
  virtual void releaseAllPrjectile(const std::type_info* cls) = 0;
  virtual projectile& insertProjectile(std::unique_ptr<projectile> p) = 0;
  // Every barricade of the actor list, in list order; none by default.
  virtual void forEachBarricade(const std::function<void(barricade&)>&) {}
  // The camera's ground corners: far-left, far-right, near-right, near-left.
  virtual std::array<engine::Vector3, 4> viewCorners() const = 0;
  // The boss arena: its walls hold only while it is locked; open by default.
  virtual ArenaBounds arena() const { return {}; }

  // ---- randomness: the stage's own source ----
  // Uniform in [min, max).
  virtual float randomRange(float min, float max) = 0;
  // Uniform in [min, max) (min when the range is empty).
  virtual int32_t randomRange(int32_t min, int32_t max) = 0;

  // ---- scene, effects, sound ----
  // The scene script effects are made in, and the resources their templates come from;
  // nullptr in stages without a scene (then effects are skipped).
  virtual engine::Scene* scene() = 0;
  virtual engine::Resources* resources() = 0;
  virtual EffectPool* effectPool() = 0;
  virtual void PlayOneShot(const std::string& name, engine::Vector3 position, float pitch) = 0;
  // The curve assets of the rockets and the thrown weapons; nullptr when not loaded.
  virtual const MissileData* missileData() const { return nullptr; }
  virtual const CurveData* axeData() const { return nullptr; }
  virtual const CurveData* canData() const { return nullptr; }
  // The bottles' height over their throw ("Tables/venombottle"); nullptr when not loaded.
  virtual const CurveData* venombottleData() const { return nullptr; }
  // A weapon sprite by name; nullptr when missing.
  virtual const SpriteInfo* weaponSprite(const std::string& name) const = 0;

  // A warning about content (a short row, a missing effect, bone, clip or sprite), written
  // once per text for the life of the stage.
  virtual void warnOnce(const std::string& text) = 0;

  // ---- what enemy shots read and leave ----
  // The ground's limits (a side holds only while its flag is set); none by default.
  virtual WorldLimits limits() const { return {}; }
  // The player (actor 0), nullptr when there is none or it has left.
  virtual Actor* player() { return nullptr; }
  // A field owned by the player at a point; nothing by default.
  virtual void createField(const FieldRequest& /*request*/) {}
  // Enemy-shot hits taken while option 43 is held: read and raised only by those shots,
  // kept for the stage (it outlives every shot).
  int32_t& projectileDamageCount() { return projectileDamageCount_; }

 private:
  int32_t projectileDamageCount_ = 0;
};
