#pragma once
// The stage session as pickups read it (IPickupStage): actor 0 as the player, the magnet
// passive, the options, the gems' experience, the progression's purse, tokens and meat
// rate, the DNA meat values, the shell's sounds, the registry's bombs and pickups, the
// view's corners and the skill-box window. Sprites draw through one loaded clip file per
// kind for the stage, with the material "materials/SpriteItem"; a skill box is one instanced
// draw of the session's mesh "itembox", queued straight on the engine's draw queue for the
// main camera.
//
//   SessionPickups& pickups = session.pickups();
//   auto gem = std::make_unique<bolt>(pickups);
//   if (gem->init(1, at)) session.unitmanager->insertIngameObject(std::move(gem));

#include <map>
#include <memory>
#include <string>

#include "actors/PickupStage.h"
#include "engine/render/Material.h"
#include "render/MeshData.h"
#include "render/SequenceAnimation.h"

class ingamemanager;

class SessionPickups final : public IPickupStage {
 public:
  explicit SessionPickups(ingamemanager& session) : session_(session) {}
  Actor* player() override;
  float magnetBonus() const override;
  std::optional<OptionValues> optionValue(int32_t id) const override;
  int32_t boltExp(int index) const override;
  void addExp(int32_t exp) override;
  void addCoins(int32_t coins) override;
  float addMoneyRate() const override;
  void addSkillToken() override;
  float meatHealRate() const override;
  void setMeatHealRate(float rate) override;
  float meatHealPercent() const override;
  float meatHeal() const override;
  void playSound(std::string_view name, engine::Vector3 at) override;
  void playEffect(std::string_view name, engine::Vector3 at, float life) override;
  void addOnBomb(std::function<void()> bomb) override;
  void forEachActorBackward(const std::function<void(Actor&)>& fn) override;
  void forEachPickup(const std::function<void(ingameobject&)>& fn) override;
  engine::Vector3 mainCameraPosition() const override;
  std::array<engine::Vector3, 4> viewCorners() const override;
  const ViewEdges& viewEdges() override;
  // Worked out once per walk of the registry over its objects (see `UnitManager::objectWalk`).
  Surroundings surroundings() override;
  void drawSprite(std::string_view clipFile, engine::Vector3 at, float scale) override;
  void drawItemBox(engine::Vector3 at, engine::Color color) override;
  void openSkillBox() override;

  // One instance of the box's submesh 0 with its first material and the colour as
  // "_BaseColor" (and "_Color", which the shipped lit shader reads), receiving shadows and
  // casting none, on the layer "Default" for the main camera; false when the box has no mesh
  // or material or no renderer is bound.
  static bool queueItemBox(const MeshData* box, engine::Vector3 at, engine::Color color,
                           engine::MaterialPropertyBlock& block);

 private:
  ingamemanager& session_;
  ViewEdgesCache view_;  // the corners move with the camera: remade once a frame, not per pickup
  Surroundings surroundings_;
  uint64_t surroundingsWalk_ = 0;  // the registry's walk they were worked out for; 0: none
  std::map<std::string, std::unique_ptr<SequenceAnimation>, std::less<>> clips_;  // by clip file
  engine::MaterialPropertyBlock boxBlock_;  // copied by the queue on each draw
  bool boxReported_ = false;
};
