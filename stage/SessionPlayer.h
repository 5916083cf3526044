#pragma once
// The stage session as the player reads it (IPlayerStage): the worn items and their rows,
// the stage answer's bonuses, the DNA values, the weapon sheet, the equipment refresh over the progression,
// the joystick, the eased camera target, sounds, the revive hook and the bomb over the
// registry. Read at each call, so a part the session has not made yet answers neutrally.
//
//   SessionPlayerStage links(session);
//   player->link(links);

#include <map>

#include "actors/PlayerStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class ingamemanager;

class SessionPlayerStage final : public IPlayerStage {
 public:
  explicit SessionPlayerStage(ingamemanager& session) : session_(session) {}
  std::optional<PlayerItem> wornItem(EParts part) const override;
  const SOTable::ItemInfo* itemRow(int32_t id) const override;
  std::optional<StageBonus> stageBonus() const override;
  PlayerDna dna() const override;
  const SpriteInfo* weaponSprite(const std::string& name) const override;
  void refreshEquipment(bool reset, IEquipmentPlayer& player) override;
  void applyWeaponSkills(IEquipmentPlayer& player, const std::vector<int32_t>& skillIds) override;
  void setOptionValue0(int32_t id, float value) override;
  std::optional<float> passiveCooltime(int32_t id) const override;
  int32_t kills() const override;
  engine::Vector2 joystick() const override;
  engine::GameObject* makeIndicator() override;
  float fogSize() const override;
  engine::GameObject* makeFogRing(float radius) override;
  engine::Vector3 cameraTarget() const override;
  void setCameraTarget(engine::Vector3 at) override;
  // Effects out of the scene's pool, kept by ticket until given back. Without a pool (or
  // the template) the ticket is still counted, so the player's shields hold, showing nothing.
  EffectTicket takeEffect(std::string_view name, engine::Vector3 at) override;
  void footstep(engine::Vector3 at, float yaw) override;
  void moveEffect(EffectTicket ticket, engine::Vector3 at) override;
  void returnEffect(std::string_view name, EffectTicket ticket) override;
  void showHpBar(float hpFill, float coolFill, engine::Vector3 at) override;
  void hideHpBar() override;
  engine::Vector3 mainCameraPosition() const override;
  void playSound(std::string_view name) override;
  void vibrate() override;
  int32_t revivalType() const override;
  void setOnRevive(std::function<void()> revive) override;
  void addOnBomb(std::function<void()> bomb) override;
  void forEachActorBackward(const std::function<void(Actor&)>& fn) override;

 private:
  ingamemanager& session_;
  EffectTicket lastTicket_ = 0;
  std::map<EffectTicket, engine::Handle<engine::GameObject>> effects_;  // out of the pool
  engine::Handle<engine::GameObject> hpBar_;
  bool hpBarTried_ = false;  // a missing layout is logged once by the loader
};
