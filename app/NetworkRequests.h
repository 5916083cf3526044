#pragma once
// The application core's requests over the network client, and the guest id kept in the
// stored settings for the sign-in thread.
//
//   app::NetworkRequests requests(network);    // gm->requests = &requests
//   app::StoredGuestIds guests(stored, executor);

#include <mutex>
#include <string>

#include "core/IGameRequests.h"
#include "net/MainThreadExecutor.h"
#include "net/NetworkManager.h"

class StoredSettings;

namespace app {

// Each request logs its line and goes through Send. Any thread.
class NetworkRequests : public IGameRequests {
 public:
  explicit NetworkRequests(NetworkManager& network) : network_(network) {}

  void GetEnergy() override;
  void ExpectPatrol(EPatrolExpectType type) override;
  void CheckChallenge() override;
  void TakeOnEquip(int32_t index, EParts part) override;
  void GetEquipList() override;
  void GetCurrency() override;
  void CheckCounter() override;
  void CheckDNA() override;

 private:
  NetworkManager& network_;
};

// The guest id for the sign-in thread: read once on the main thread, and a new one made
// on refusal is written back to the stored settings on the main thread.
class StoredGuestIds : public GuestIdStore {
 public:
  // Main thread; the store must outlive the executor's queue.
  StoredGuestIds(StoredSettings& stored, MainThreadExecutor executor);

  std::string uuid() override;
  void ResetUUID() override;

 private:
  StoredSettings& stored_;
  MainThreadExecutor executor_;
  std::mutex lock_;
  std::string uuid_;
};

}  // namespace app
