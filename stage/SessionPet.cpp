#include "stage/SessionPet.h"

#include "actors/bolt.h"
#include "stage/SessionPickups.h"
#include "stage/ingamemanager.h"

int32_t SessionPet::rollBolt() { return session_.playerInfo ? session_.playerInfo->getBolt() : 0; }

void SessionPet::dropBolt(int32_t kind, engine::Vector3 at) {
  if (!session_.unitmanager) return;
  auto pickup = std::make_unique<bolt>(session_.pickups());
  if (pickup->init(kind, at)) session_.unitmanager->insertIngameObject(std::move(pickup));
}
