/*
 * Builds the pet's renderer and turns its loot roll into a registered pickup; without a
 * progression the roll is 0, and without a registry nothing is dropped.
 */
#include "stage/SessionPet.h"

#include "actors/PetSpineAnimator.h"
#include "actors/bolt.h"
#include "stage/SessionPickups.h"
#include "stage/ingamemanager.h"

PetRenderer SessionPet::makeSkeleton(const std::string& file) {
  auto renderer = std::make_unique<PetSpineAnimator>(session_.stageWorld().engine, file);
  // Taken before the move empties the pointer; it borrows the object that the renderer owns.
  PetSkeleton* face = renderer.get();
  return PetRenderer{std::move(renderer), face};
}

int32_t SessionPet::rollBolt() { return session_.playerInfo ? session_.playerInfo->getBolt() : 0; }

void SessionPet::dropBolt(int32_t kind, engine::Vector3 at) {
  if (!session_.unitmanager) return;
  auto pickup = std::make_unique<bolt>(session_.pickups());
  if (pickup->init(kind, at)) session_.unitmanager->insertIngameObject(std::move(pickup));
}
