#pragma once
// What pickups read and ask of the running stage: the player, the magnet passive, the
// options, the experience per gem, the run's purse and skill tokens, the DNA meat values,
// sounds and effects, the bomb over the registry, the other pickups (for the magnet), the
// view's ground corners, and their drawing: a sprite clip per kind, the box mesh, and the
// skill-box window. The stage session passes the real one; tests a recording fake.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "actors/ViewEdges.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "stage/ItemOptionIds.h"

class Actor;
class ingameobject;

class IPickupStage {
 public:
  virtual ~IPickupStage() = default;
  // Actor 0 when it is the player; nullptr otherwise.
  virtual Actor* player() = 0;
  // Passive 304's number (option 28 included), 0 when it is not equipped.
  virtual float magnetBonus() const = 0;
  virtual std::optional<OptionValues> optionValue(int32_t id) const = 0;
  // Experience of gem index 0..2; 0 for any other index.
  virtual int32_t boltExp(int index) const = 0;
  // Queued for the stage loop, which adds it later in the frame.
  virtual void addExp(int32_t exp) = 0;
  virtual void addCoins(int32_t coins) = 0;
  virtual float addMoneyRate() const = 0;
  // A skill-box window for the stage loop to open.
  virtual void addSkillToken() = 0;
  // The meat heal's rate, 0.2 at a stage's start; raised by option 54.
  virtual float meatHealRate() const = 0;
  virtual void setMeatHealRate(float rate) = 0;
  // The DNA meat values: share of the maximum and the bonus on the heal.
  virtual float meatHealPercent() const = 0;
  virtual float meatHeal() const = 0;

  virtual void playSound(std::string_view name, engine::Vector3 at) = 0;
  virtual void playEffect(std::string_view name, engine::Vector3 at, float life) = 0;
  // Runs once after the projectiles of the frame; the bomb flash restarts now.
  virtual void addOnBomb(std::function<void()> bomb) = 0;
  // Every actor last to first, safe against removals.
  virtual void forEachActorBackward(const std::function<void(Actor&)>& fn) = 0;
  // Every pickup of the registry.
  virtual void forEachPickup(const std::function<void(ingameobject&)>& fn) = 0;
  virtual engine::Vector3 mainCameraPosition() const = 0;

  // Far-left, far-right, near-right, near-left on the ground.
  virtual std::array<engine::Vector3, 4> viewCorners() const = 0;
  // The same view as edge tests, for a pickup's own test every frame.
  virtual const ViewEdges& viewEdges() = 0;

  // What every pickup reads of the stage each frame: the player (or nullptr), the reach of
  // its hop (1 widened by the magnet) and the view. Nothing a pickup does changes them, so a
  // stage may work them out once for all the pickups of one walk of its registry.
  struct Surroundings {
    Actor* player = nullptr;
    float reach = 1.0f;
    const ViewEdges* view = nullptr;
  };
  virtual Surroundings surroundings() { return {player(), 1.0f + magnetBonus(), &viewEdges()}; }
  // The first frame of the kind's clip "idle" facing right, at the point and scale.
  virtual void drawSprite(std::string_view clipFile, engine::Vector3 at, float scale) = 0;
  // One instance of the mesh "itembox" at the point in the colour.
  virtual void drawItemBox(engine::Vector3 at, engine::Color color) = 0;
  // The stage HUD's skill-box window (it pauses the stage).
  virtual void openSkillBox() = 0;
};
