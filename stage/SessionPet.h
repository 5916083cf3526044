#pragma once
// The stage session as the pet reads it (IPetStage): the loot roll of its death and the
// pickup it leaves. No skeleton is made until the skeletal renderer provides one; the pet
// then follows and fights with its looks unchanged.

#include "actors/PetSkeleton.h"

class ingamemanager;

class SessionPet final : public IPetStage {
 public:
  explicit SessionPet(ingamemanager& session) : session_(session) {}
  std::unique_ptr<PetSkeleton> makeSkeleton(const std::string&) override { return nullptr; }
  int32_t rollBolt() override;
  void dropBolt(int32_t kind, engine::Vector3 at) override;

 private:
  ingamemanager& session_;
};
