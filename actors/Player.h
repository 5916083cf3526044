#pragma once
// The actor the user steers: one per stage, actor 0 of the registry. Its hit points and
// attack come from the six worn items (with the server's bonuses, DNA and passives) and
// are recomputed at every call; its skills fire by themselves, it walks under the joystick
// with the camera easing after it, and its damage runs through shields, invincibility,
// the hit gate and the last stand. Dying, an option revive brings it back at once;
// otherwise `OnDead` opens the stage's revive offer, whose grant restores it and fires a
// bomb at every enemy.
//
//   auto player = std::make_unique<Player>();
//   player->attach(actorStage);
//   player->link(playerStage);
//   player->OnDead = [&] { offerRevive(); };
//   player->init(Point(128, 128), 1000, "idle", Direction::R);
//
// Items are checked before use: a grade outside 0..11, a missing row, an array too short
// for the grade leave that item's numbers out (logged once per text).

#include <array>
#include <functional>
#include <string>

#include "actors/Actor.h"
#include "actors/ActorStage.h"
#include "actors/PlayerStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "stage/StageLinks.h"

class Player : public Actor, public IEquipmentPlayer {
 public:
  static constexpr std::array<EParts, 3> hpParts{EParts::Armor, EParts::Pants, EParts::Shoes};
  static constexpr std::array<EParts, 3> attackParts{EParts::Weapon, EParts::Necklace, EParts::Gloves};
  // A hit starts this gate; the player's clock runs it down twice as fast as the frame.
  static constexpr float kHitGate = 0.35f;
  static constexpr float kCameraEaseSeconds = 10.0f;
  static constexpr std::string_view kWeaponSlot = "weapon";
  static constexpr std::string_view kWeaponMaterial = "weapon/weapons";

  Player() : Actor(Kind::Player) { team = Team::TEAM_A; }

  void link(IPlayerStage& stage) { links_ = &stage; }
  IPlayerStage* links() const { return links_; }

  bool init(Point pos, int32_t characterID, std::string_view action, Direction facing) override;
  using Actor::init;
  float GetMaxHp() const override;
  float getAttk() const override;
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override;
  void Ondead(bool hasEffect) override;
  void Release() override;
  void EquipmentSkill(int32_t skillID, int32_t level) override;

  void EquipMentRefresh(bool reset);
  // After a kill: option 36's attack steps and option 58's shield.
  void GenerateShield();
  // The stage mode's granted revive: hit points by the revive's kind, 2 s of invincibility
  // and the bomb.
  void Revive();
  // The bomb of the revive: every actor off the player's side takes ten times the attack.
  void Bomb();

  // IEquipmentPlayer, as the equipment refresh drives it.
  void clearBuffs() override { buffList.clear(); }
  void insertBuff(int32_t type, float interval, float duration, float value) override {
    Actor::insertBuff(type, interval, duration, value);
  }
  int32_t skillLevel(int32_t skillId) const override;
  void setWeaponSkill(int32_t skillId, int32_t level, const std::string& script) override;
  void createField(OptionField field, float value0, float value1) override;

  std::function<void()> OnDead;
  PlayerOptionClocks clocks;  // option cool-downs the deaths of others read and set
  float prevHp = 0.0f;
  engine::Handle<engine::GameObject> fog;        // the sight's ring; the scene owns it
  engine::Handle<engine::GameObject> indicator;  // the facing arrow; the scene owns it
  EffectTicket ShieldObj = 0;
  EffectTicket hitShield = 0;
  EffectTicket invincibilityObj = 0;
  int32_t invincibilityCoount = 0;
  float hitShieldTime = 0.0f;
  int32_t shieldCount = 0;
  int32_t resurrection = 0;
  float addAttackRate = 0.0f;
  mutable std::array<float, 3> hps{};      // last values of the hit-point parts
  mutable std::array<float, 3> attacks{};  // last values of the attack parts
  engine::Vector3 viewdirection{1.0f, 0.0f, 0.0f};
  float scrollTime = 0.0f;
  float repairTime = 0.0f;
  int32_t projectileDamageCount = 0;
  float InvincibilitTime = 0.0f;
  float InvincibilitTerm = 0.0f;
  std::array<float, 2> optionMovingValues{};
  bool isFoot = false;  // a footstep event arrived from the skeleton

 protected:
  void ActorProcess(float delta) override;

 private:
  void processAction(float delta);
  void processSkills(float delta);
  void processRepair(float delta);
  void processJoystick();
  void processMovement(float delta);
  void processDying(float delta);
  // The skeleton's named events: "footstep" marks the ground in the next frame's step.
  void HandleAnimationStateEvent(std::string_view name);
  void OnFootStep() { isFoot = true; }
  void placeFootstep();
  void easeCamera(float delta);
  // The worn weapon's picture in the skeleton's weapon slot.
  void showWeapon();
  void placeCarried();
  void placeHpBar();
  void placeIndicator(float yaw);
  // The wind clip on track 2, set only when it changes.
  void playWind(std::string_view clip);
  // The body clip on track 0, started again once it has ended.
  void playBody(std::string_view clip);
  // The part's value by its row, grade and level with DNA statsUp; nothing when the part is
  // empty or its item cannot be read.
  std::optional<float> partValue(EParts part) const;
  std::optional<OptionValues> option(int32_t id) const;
  float passive(int32_t id) const;
  void warn(const std::string& text) const;
  engine::Vector3 pelvis() const { return position + engine::Vector3(0.0f, pelvispos, 0.0f); }

  IPlayerStage* links_ = nullptr;
  std::string wind_;
};
