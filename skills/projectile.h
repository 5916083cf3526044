#pragma once
// The base of everything a skill creates (shots, areas, fields): the set-up from the skill
// row, the release that gives the visual back to the effect pool, the plain per-frame
// behaviour, and the hit rules every class shares.
//
//   std::unique_ptr<projectile> p = factory.make("projectile");   // by class name
//   p->attach(stage);                                              // the stage it reads
//   projectile& shot = stage.insertProjectile(std::move(p));       // the registry owns it
//   shot.init(0, &owner, target, spawn, dir, skillId, level);
//   shot.setWeponSkill(slot.isWeponSkill);
//
// The creator lists the projectile before `init`, so each is listed exactly once whatever
// its class's set-up does. `position` is the stored position the registry reads; move it
// with `setPosition`, which carries the visual along. The owner and target are handles: once
// either has left the stage, the rules that need it do nothing (no damage without an owner
// to take the attack from).
//
// What the registry reads: `beRelease`, `position`, `range` (the extent where projectiles
// test each other) and `owner`.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actors/Actor.h"
#include "actors/UnitHandle.h"
#include "engine/core/BlockRecycler.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Vector3.h"

class SkillStage;
namespace engine {
class TrailRenderer;
}
namespace SOTable {
struct SkillInfo;
}

class projectile {
 public:
  // Projectile speeds by projectile number.
  static constexpr std::array<float, 3> speeds = {6.0f, 0.1f, 2.0f};
  // The plain projectile's sector, damage and hit effect.
  static constexpr float kPlainReach = 0.7f;
  static constexpr float kPlainAngle = 190.0f;
  static constexpr float kPlainDamage = 18.0f;

  projectile() = default;
  virtual ~projectile() = default;
  // Shots are made and ended every few frames: their memory is recycled.
  static void* operator new(std::size_t size) { return engine::BlockRecycler::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { engine::BlockRecycler::give(p, size); }
  projectile(const projectile&) = delete;
  projectile& operator=(const projectile&) = delete;

  float elapedTime = 0.0f;
  float knockback = 0.0f;
  float lifetime = 0.0f;
  float _damageMultiply = 1.0f;
  engine::Handle<engine::GameObject> prefab;  // the visual instance, none without one
  bool beRelease = false;
  int32_t _id = 0;
  engine::Vector3 position;  // stored position; setPosition moves the visual with it
  float speed = 0.0f;
  float range = 0.0f;
  engine::Vector3 direction;  // as set up, not normalised
  UnitHandle<Actor> owner;    // may be empty or gone
  UnitHandle<Actor> _target;
  float angle = 0.0f;
  int32_t _level = 0;
  int32_t _skillID = 0;
  float time = 0.0f;
  engine::Vector3 localpos;
  engine::Vector3 basePosition;
  // The pooled effect template, set by a class before the base init. Its memory is recycled
  // like the shot's: a long name would otherwise cost a heap allocation for every shot made.
  std::basic_string<char, std::char_traits<char>, engine::RecyclingAllocator<char>> filename;
  float arcAngle = 0.0f;

  // The stage it reads; set before `init`.
  void attach(SkillStage& stage) { stage_ = &stage; }
  SkillStage* stage() const { return stage_; }

  virtual void init(int32_t projectileID, Actor* owner, Actor* target, engine::Vector3 pos,
                    engine::Vector3 dir, int32_t skillID, int32_t level);
  // Gives the visual back (or leaves a class's own instance alone) and ends the projectile;
  // a second call gives nothing back again.
  virtual void release();
  // Only in frames with a positive delta. The plain projectile: every foe in its sector
  // takes 18 each frame; it moves along its direction and ends at its lifetime.
  virtual void process(float delta);

  bool isWeponSkill() const { return _isWeponSkill; }
  void setWeponSkill(bool value) { _isWeponSkill = value; }
  engine::Transform* prefabTransform() const;
  void setPosition(engine::Vector3 p);

  // ---- the shared hit rules ----
  // owner's attack x _damageMultiply x m; nothing once the owner has gone.
  void damage(Actor& foe, float m, std::optional<std::string_view> hitFx,
              engine::Color color = engine::Color::white());
  // Knockback along the ground from the owner (not the projectile) to the foe.
  void standardKnockback(Actor& foe) const;
  // The behind bonus: m raised to max(option 5, 1) for a weapon-skill hit on a foe behind
  // the owner; m unchanged otherwise. Callers keep the result for the rest of the frame.
  float behindBonus(const Actor& foe, float m) const;
  // Option 12: a weapon-skill bullet that hit turns by a random angle in [-30, 30].
  void turnOnHit();
  // Option 13: whether the bullet goes on after a hit.
  bool piercesAfterHit() const;
  // Option 16: heals the owner once per cycle.
  void Heal();
  // Option 7: the blast at `at`, every foe within the option's radius takes a hit.
  void Explosion(engine::Vector3 at, float currentMulply);
  // The weapon-skill extras of a hit: heal, bleeding, blast about the projectile.
  void OnHitActor(Actor& a);
  // Whether the position lies outside the camera's ground quad.
  bool isOutsideView() const;
  static bool isOutsideView(engine::Vector3 p, const std::array<engine::Vector3, 4>& corners);

  UnitHandle<projectile> handle() const { return {const_cast<projectile*>(this), life_.token()}; }
  void endLifetime() { life_.end(); }

 protected:
  // The row column at level - 1 (or index 0); a short row is logged once and gives 0.
  float levelValue(const SOTable::SkillInfo& row, const std::vector<float>& column, int32_t index,
                   std::string_view columnName) const;
  // Option 7's blast effect placed at `at`, scaled to r.
  void blastEffect(engine::Vector3 at, float r);

  bool _isWeponSkill = false;

 private:
  void takeTrails();
  void restoreTrails();

  SkillStage* stage_ = nullptr;
  // Each trail under the visual with the width it had before the set-up scaled it.
  std::vector<std::pair<engine::Handle<engine::TrailRenderer>, float>> trails_;
  engine::Lifetime life_;
};

// An actor's forward vector: its facing applied to +z.
engine::Vector3 forwardOf(const Actor& actor);
