#pragma once
// The player's companion: on the player's side, left out of contact collision. It follows
// the player and coasts to a stop near it, runs its skill slots with the player's cast-rate
// passive, hits with the player's attack, and changes its looks as pet skills come: the
// first makes it jump and fly from then on, each adds skin parts that its skeleton's events
// swap in and out. A death may leave a pickup; without one the pet keeps following at 0
// hit points.
//
//   auto pet = std::make_unique<Pet>();
//   pet->attach(actorStage);
//   pet->link(petStage);                  // skeletons and drops; without it the pet has neither
//   pet->init(Vector3(-0.5f, 0, 0), 1100, "idle", Direction::R);
//
// The pet draws through the skeletal renderer its stage makes (in place of the one every
// actor gets from its row). A skeleton rebuilt from inside one of its own events is released
// at once but kept until the pet's frame has finished with it, never destroyed inside the
// callback.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/PetSkeleton.h"

class Pet : public Actor {
 public:
  // Ground distance beyond the player's radius at which the pet stops following.
  static constexpr float kStopReach = 0.8f;

  Pet() : Actor(Kind::Pet) { team = Team::TEAM_A; }

  void link(IPetStage& stage) { links_ = &stage; }
  void process(float delta) override;
  bool init(engine::Vector3 pos, int32_t characterID, std::string_view action, Direction facing) override;
  using Actor::init;
  float getAttk() const override;
  bool HasAgies() const override;
  void EquipmentSkill(int32_t skillID, int32_t level) override;
  void Ondead(bool hasEffect) override;

  void HandleAnimationStateEvent(std::string_view name);
  void OnJumpEnd();
  void OnMounting();
  void OnReceive();
  PetSkeleton* skeleton() const { return skeleton_; }

  std::string baseMovingAction = "run";
  std::string baseIdleAction = "idle";
  PetSkin baseSkin;
  std::vector<std::string> skillskins;
  std::optional<PetSkin> tempSkin;
  engine::Vector3 viewdirection;
  engine::Vector3 prevPos;

 protected:
  void ActorProcess(float delta) override;

 private:
  void initAnim();
  // Draws through a new skeleton from now on; the old renderer waits in `retired_`.
  void rebuildSkeleton();
  void play(const std::string& clip);
  bool trackEnded(int layer) const;
  void processAction(float delta);

  IPetStage* links_ = nullptr;
  PetSkeleton* skeleton_ = nullptr;  // the face of `_Anim` while it is the pet's skeleton
  std::vector<std::unique_ptr<ActorRenderer>> retired_;  // replaced in this frame
};
