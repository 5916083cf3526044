#pragma once
// The running stage as skill scripts and projectiles see it (SkillStage): the registry's
// queries, the tables, the player's options, passives and DNA, the effect pool, sound and the
// scene, each one a part the session hands in. A part left empty answers neutrally: no row,
// no script, no option, 0, no scene (effects skipped), no sound.
//
//   StageSkills skills({.units = &units, .data = &data, .progression = &progression,
//                       .scene = &scene, .playSound = [&](auto& n, auto at, float p) { ... }});
//   projectile.attach(skills);
//
// Content warnings go through one OnceLog per stage, so each stage and test starts clean.

#include <functional>
#include <string>

#include "engine/core/Random.h"
#include "skills/SkillStage.h"
#include "stage/OnceLog.h"

class UnitManager;
class datamanager;
class IngamePlayerInfo;

class StageSkills : public SkillStage {
 public:
  struct Parts {
    UnitManager* units = nullptr;  // required
    datamanager* data = nullptr;
    IngamePlayerInfo* progression = nullptr;
    // The DNA record's fractions, read at each use; empty: 0.
    std::function<float()> bulletSpeed;
    std::function<float()> bulletSize;
    // A sound effect by name at a point with a pitch; empty: silent.
    std::function<void(const std::string&, engine::Vector3, float)> playSound;
    engine::Scene* scene = nullptr;
    engine::Resources* resources = nullptr;  // nullptr: the scene's engine's
    EffectPool* pool = nullptr;              // nullptr: the scene's
    IActorStage* actors = nullptr;           // limits and the player (who owns the fields)
    engine::IRandom* random = nullptr;       // the skills' draws; nullptr: the registry's
  };
  explicit StageSkills(Parts parts) : parts_(parts) {}

  const SOTable::SkillInfo* skillRow(int32_t id) const override;
  compiledskills* script(const std::string& name) override;
  std::optional<OptionValues> optionValue(int32_t id) const override;
  float passiveValue(int32_t id) const override;
  float dnaBulletSpeed() const override;
  float dnaBulletSize() const override;

  Actor* findNearActor(const Actor& actor) override;
  Actor* findViewNearActor(const Actor& actor, float angle) override;
  Actor* FindRandomTarget(const Actor* actor) override;
  Actor* findNearActor(std::span<const UnitHandle<Actor>> excluded, engine::Vector3 position) override;
  const std::vector<UnitHandle<Actor>>& getRangeInActors(const Actor& actor, engine::Vector3 position,
                                                         engine::Vector3 forward, float range,
                                                         float angle) override;
  void collisioncheckall(const Actor* actor, engine::Vector3 position, float radius,
                         const OnActor& callback) override;
  void collisioncheckall(const Actor& actor, const projectile& p, float radius, const OnActor& callback) override;
  void collisioncheckall(const Actor& actor, const projectile& p, float radius,
                         const OnProjectile& callback) override;
  void releaseAllPrjectile(const std::type_info* cls) override;
  projectile& insertProjectile(std::unique_ptr<projectile> p) override;
  void forEachBarricade(const std::function<void(barricade&)>& visit) override;
  std::array<engine::Vector3, 4> viewCorners() const override;
  ArenaBounds arena() const override;

  float randomRange(float min, float max) override;
  int32_t randomRange(int32_t min, int32_t max) override;

  engine::Scene* scene() override { return parts_.scene; }
  engine::Resources* resources() override;
  EffectPool* effectPool() override;
  void PlayOneShot(const std::string& name, engine::Vector3 position, float pitch) override;
  const SpriteInfo* weaponSprite(const std::string& name) const override;
  void warnOnce(const std::string& text) override { log_.warn(text); }
  const MissileData* missileData() const override;
  const CurveData* axeData() const override;
  const CurveData* canData() const override;
  const CurveData* venombottleData() const override;
  WorldLimits limits() const override;
  Actor* player() override;
  // The option field, owned by the player, in the registry (skills/OptionFields).
  void createField(const FieldRequest& request) override;

  const OnceLog& warnings() const { return log_; }

 private:
  engine::IRandom& random();
  Parts parts_;
  OnceLog log_;
};
