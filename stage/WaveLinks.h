#pragma once
// What the wave generator reads and asks of the running stage beside the unit registry, the
// actor classes and the random service. The stage mode adapts its camera rig, ground and
// session to these; tests pass fakes of plain fields.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "stage/CameraLimits.h"

class IActorStage;
namespace engine {
class GameObject;
class TransformClip;
}  // namespace engine

// The camera rig and the main camera.
class IWaveCamera {
 public:
  virtual ~IWaveCamera() = default;
  // The rig's `worldCorners`: far-left, far-right, near-right, near-left (far is +z).
  virtual ViewCorners worldCorners() const = 0;
  // The main camera's position and forward direction (need not be unit length).
  virtual engine::Vector3 cameraPosition() const = 0;
  virtual engine::Vector3 cameraForward() const = 0;
  // The rig's own position; a walk's target keeps to the ground piece the rig is over.
  virtual engine::Vector3 rigPosition() const = 0;
  // The rig's `topLimitPos`, and switching its top limit off (a warp to another ground).
  virtual float topLimitPos() const = 0;
  virtual void switchTopLimitOff() = 0;
};

// The stage ground. Its limits are read through `IActorStage::limits`, as the actors read them.
class IWaveGround {
 public:
  virtual ~IWaveGround() = default;
  // The piece's `width`, and the `height` of the piece added on top (0 without one).
  virtual float width() const = 0;
  virtual float topPieceHeight() const = 0;
  // Loads "map/" + name and sets it above the current ground.
  virtual void addTopPiece(const std::string& fileName) = 0;
  // Releases the ground and loads "map/" + name as the session's new world.
  virtual void warp(const std::string& fileName) = 0;
  // The ground's objects, whose children a ground animation line names.
  virtual std::vector<engine::GameObject*> objects() = 0;
  // "map/Animations/" + name; nullptr when it is missing or does not read.
  virtual std::shared_ptr<const engine::TransformClip> clip(const std::string& name) = 0;
};

// The rest of the stage session.
class IWaveSession {
 public:
  virtual ~IWaveSession() = default;
  // Character rows, the ground's limits, effects, and the stage new actors attach to.
  virtual IActorStage& actorStage() = 0;
  // The challenge difficulty; 0 outside a challenge.
  virtual int difficulty() const = 0;
  // A one-shot sound at a point (pitch 1).
  virtual void playOneShot(std::string_view clip, engine::Vector3 at) = 0;
  // Every pickup of kind 3 or less (the experience gems) starts flying to the player.
  virtual void magnetPickups() = 0;
  // An item box at the point (character id 0).
  virtual void addItemBox(engine::Vector3 at) = 0;
  // The eased camera position the player keeps (`cameraPosition` of the game manager).
  virtual void setCameraPosition(engine::Vector3 at) = 0;
  // The player's equipment effects rebuilt without a reset.
  virtual void refreshPlayerEquipment() = 0;
  // The player's `viewdirection`.
  virtual void setPlayerViewDirection(engine::Vector3 direction) = 0;
};
