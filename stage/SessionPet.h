#pragma once
// The stage session as the pet reads it (IPetStage): its skeletal renderer, the loot roll of
// its death and the pickup it leaves. The renderer is the stage's skeletal one with the pet's
// face: the skeleton's events reach the pet from inside the renderer's frame sample.

#include "actors/PetSkeleton.h"

class ingamemanager;

class SessionPet final : public IPetStage {
 public:
  explicit SessionPet(ingamemanager& session) : session_(session) {}
  PetRenderer makeSkeleton(const std::string& file) override;
  int32_t rollBolt() override;
  void dropBolt(int32_t kind, engine::Vector3 at) override;

 private:
  ingamemanager& session_;
};
