/*
 * Turns the game's requests into messages or calls on the network client, and keeps a guest id
 * that can be read off the main thread. Requests with arguments copy them into the message, enums
 * as int32_t. The guest id exists twice: the copy behind the lock changes at once, and the stored
 * one follows through a task handed to the main thread.
 */
#include "app/NetworkRequests.h"

#include "core/Settings.h"
#include "engine/core/Log.h"
#include "net/messages/AllMessages.h"

namespace app {

void NetworkRequests::GetEnergy() { network_.GetEnergy(); }

void NetworkRequests::ExpectPatrol(EPatrolExpectType type) {
  engine::log::info("ExpectPatrol");
  C_Patrol request;
  request.type = static_cast<int32_t>(type);
  network_.Send(request);
}

void NetworkRequests::CheckChallenge() {
  engine::log::info("CheckChallenge");
  network_.Send(C_Challenge{});
}

void NetworkRequests::TakeOnEquip(int32_t index, EParts part) {
  engine::log::info("TakeOnEquip");
  C_TakeOnEquip request;
  request.index = index;
  request.part = static_cast<int32_t>(part);
  network_.Send(request);
}

void NetworkRequests::GetEquipList() {
  engine::log::info("GetEquipList");
  network_.Send(C_EquipList{});
}

void NetworkRequests::GetCurrency() { network_.GetCurrency(); }

void NetworkRequests::CheckCounter() { network_.CheckCounter(); }

void NetworkRequests::CheckDNA() {
  engine::log::info("CheckDNA");
  network_.Send(C_CheckDna{});
}

StoredGuestIds::StoredGuestIds(StoredSettings& stored, MainThreadExecutor executor)
    : stored_(stored), executor_(executor), uuid_(stored.uuid()) {}

std::string StoredGuestIds::uuid() {
  std::lock_guard hold(lock_);
  return uuid_;
}

void StoredGuestIds::ResetUUID() {
  std::string fresh = StoredSettings::NewGuid();
  {
    std::lock_guard hold(lock_);
    // Later uuid() calls get the new id even if the main thread hasn't stored it yet.
    uuid_ = fresh;
  }
  // The stored settings are main-thread only.
  executor_.ExecuteOnMainThread([&stored = stored_, fresh] { stored.setUUID(fresh); });
}

}  // namespace app
