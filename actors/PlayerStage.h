#pragma once
// What the player reads and asks of the running stage beyond what every actor does
// (IActorStage): its worn items and their rows, the server's stage bonuses, the DNA values,
// the equipment refresh, the joystick, the eased camera target, pooled effects, sounds,
// the revive hook and the bomb. The stage session passes the real one; tests a fake.
//
//   player->attach(actorStage);
//   player->link(playerStage);
//   player->init(Point(128, 128), 1000, "idle", Direction::R);

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

class Actor;
class IEquipmentPlayer;
namespace engine {
class GameObject;
}
struct SpriteInfo;
namespace SOTable {
struct ItemInfo;
}

// A worn item as the server sent it; grade and level are unchecked numbers.
struct PlayerItem {
  int32_t id = 0;
  int32_t grade = 0;
  int32_t level = 1;
};

// The stage-entry answer's flat bonuses.
struct StageBonus {
  float atk = 0.0f;
  float hp = 0.0f;
  float def = 0.0f;
};

// The DNA values the player reads.
struct PlayerDna {
  float statsUp = 0.0f;
  float immortal = 0.0f;
  float eyesightPercent = 0.0f;
};

// Equipment parts in the player state's order.
enum class EParts : int32_t { Weapon = 0, Necklace, Gloves, Armor, Pants, Shoes };
inline constexpr int kPlayerPartCount = 6;

// A pooled effect the player keeps; 0 is none.
using EffectTicket = int32_t;

class IPlayerStage {
 public:
  virtual ~IPlayerStage() = default;
  virtual std::optional<PlayerItem> wornItem(EParts part) const = 0;
  // nullptr when the table has no such row.
  virtual const SOTable::ItemInfo* itemRow(int32_t id) const = 0;
  // Nothing outside a served stage (a test scene).
  virtual std::optional<StageBonus> stageBonus() const = 0;
  virtual PlayerDna dna() const = 0;
  // A picture of the weapon sheet by name; nullptr when the sheet has none.
  virtual const SpriteInfo* weaponSprite(const std::string& name) const = 0;
  // Rebuilds the options in force from the worn items and binds the weapon's skill.
  virtual void refreshEquipment(bool reset, IEquipmentPlayer& player) = 0;
  // Binds the worn weapon's options to those of the skills that are its own (its base skill
  // or one whose owner weapon it is): option 9's level and the script options.
  virtual void applyWeaponSkills(IEquipmentPlayer& player, const std::vector<int32_t>& skillIds) = 0;
  // Sets value 0 of a held option (used up options).
  virtual void setOptionValue0(int32_t id, float value) = 0;
  // The cool-down of a passive skill at its equipped level; nothing when it is not
  // equipped or its row has no such level.
  virtual std::optional<float> passiveCooltime(int32_t id) const = 0;
  // Monsters killed in this stage.
  virtual int32_t kills() const = 0;

  // The joystick axis, zero when released.
  virtual engine::Vector2 joystick() const = 0;
  // A new instance of the facing arrow "fx/arrowIndicator", owned by the scene; nullptr
  // (logged) when the template is missing.
  virtual engine::GameObject* makeIndicator() = 0;
  // The stage's sight radius; below 0 the stage has no fog.
  virtual float fogSize() const = 0;
  // The fog ring around a sight of that radius, owned by the scene; nullptr when none.
  virtual engine::GameObject* makeFogRing(float radius) = 0;
  virtual engine::Vector3 cameraTarget() const = 0;
  virtual void setCameraTarget(engine::Vector3 at) = 0;

  // An effect from the pool kept until returned; 0 when the pool has none of that name.
  virtual EffectTicket takeEffect(std::string_view name, engine::Vector3 at) = 0;
  virtual void moveEffect(EffectTicket ticket, engine::Vector3 at) = 0;
  virtual void returnEffect(std::string_view name, EffectTicket ticket) = 0;
  // A footstep mark "ravadFootstep" on the ground, turned about y by the yaw in degrees and
  // back in the pool after a second; nothing (logged) when the pool has none.
  virtual void footstep(engine::Vector3 at, float yaw) = 0;
  // The hit-point bar over the player: the fills of the hit points and of the first slot's
  // cool-down, at a world point. Shown from the first call; hidden at the player's release.
  virtual void showHpBar(float hpFill, float coolFill, engine::Vector3 at) = 0;
  virtual void hideHpBar() = 0;
  virtual engine::Vector3 mainCameraPosition() const = 0;
  virtual void playSound(std::string_view name) = 0;
  virtual void vibrate() = 0;

  // The revive the stage mode offers: how it is paid (1 and 3 are advertised) and the hook
  // it calls once the server has granted it.
  virtual int32_t revivalType() const = 0;
  virtual void setOnRevive(std::function<void()> revive) = 0;
  // Runs once in the next frame that is not paused; the session's bomb flash restarts.
  virtual void addOnBomb(std::function<void()> bomb) = 0;
  // Every actor from the last to the first, safe against deaths that remove actors.
  virtual void forEachActorBackward(const std::function<void(Actor&)>& fn) = 0;
};
