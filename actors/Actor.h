#pragma once
// The base of every fighting or blocking thing in a stage: the fields and calls the unit
// registry, its queries and the contact step read. Subclasses fill in `ActorProcess`.
//
//   auto monster = std::make_unique<MyMonster>();
//   monster->team = Team::TEAM_B;
//   Actor& m = units.insertActor(std::move(monster));   // the registry owns it from here
//   UnitHandle<Actor> h = m.handle();                    // what others keep
//
// Barricades and pets are told apart by kind (set by their constructors), so the hot
// loops test a byte instead of casting.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "actors/UnitHandle.h"
#include "engine/core/Color.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

enum class Team : int32_t { TEAM_A = 0, TEAM_B = 1 };
enum class PlayerType : int32_t { PLAYER = 0, CPU = 1 };

class Actor {
 public:
  // "idle", "run", "dead", "hit".
  static const std::array<std::string_view, 4> baseActions;

  Actor() = default;
  virtual ~Actor() = default;
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

  Team team = Team::TEAM_B;
  PlayerType playerType = PlayerType::CPU;
  float hp = 0.0f;
  float maxhp = 0.0f;
  engine::Vector3 position;
  float radius = 0.0f;
  float weight = 1.0f;
  float speed = 0.0f;
  float speedMultiply = 1.0f;
  engine::Quaternion direction;  // facing: direction * (0, 0, 1)
  float damageTime = -1.0f;      // counts down every frame; 0 or more means "just hit"
  bool beRelease = false;

  // The per-frame update (delta 0 while paused): the class's own processing, then the hit
  // cool-down counts down.
  void process(float delta);

  virtual void Release() {}
  virtual void Ondead(bool hasEffect);
  // Ignored while hp is 0 or less or the action is "hit" or "dead"; otherwise takes the
  // damage, and dies at 0.
  virtual void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color,
                        int32_t skillId, bool IgnoreAction);
  virtual float getAttk() const { return 0.0f; }

  bool isAction(std::string_view name) const { return action_ == name; }
  void setAction(std::string_view name) { action_ = name; }
  const std::string& action() const { return action_; }

  bool isBarricade() const { return kind_ == Kind::Barricade; }
  bool isPet() const { return kind_ == Kind::Pet; }

  // Kept by the unit registry: the actor's place in its list and in its spatial grid.
  struct RegistrySlot {
    uint32_t index = 0;
    int32_t bucket = -1;  // -1: not filed
    uint32_t entry = 0;
    int32_t cellX = 0;
    int32_t cellZ = 0;
  };
  RegistrySlot registrySlot;

  UnitHandle<Actor> handle() const { return {const_cast<Actor*>(this), life_.token()}; }
  // Handles report gone from now on; the registry calls it when the actor leaves its list.
  void endLifetime() { life_.end(); }

 protected:
  enum class Kind : uint8_t { Unit, Barricade, Pet };
  explicit Actor(Kind kind) : kind_(kind) {}
  virtual void ActorProcess(float /*delta*/) {}

 private:
  Kind kind_ = Kind::Unit;
  std::string action_ = "idle";
  engine::Lifetime life_;
};
