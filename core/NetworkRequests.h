#pragma once
// The core's requests sent through the network client:
//
//   NetworkRequests requests(network);   // must outlive the manager and the answer hooks
//   gm.requests = &requests;
//   InstallAnswerHooks(handler.hooks(), gm, requests);
//
// Any thread, like the network client's request methods.

#include "core/IGameRequests.h"

class NetworkManager;

class NetworkRequests : public IGameRequests {
 public:
  explicit NetworkRequests(NetworkManager& network) : network_(network) {}

  void GetEnergy() override;
  void ExpectPatrol(EPatrolExpectType type) override;
  void CheckChallenge() override;
  void TakeOnEquip(int32_t index, EParts part) override;
  void GetEquipList() override;
  void GetWearEquip() override;
  void GetMailList() override;
  void GetCurrency() override;
  void CheckCounter() override;
  void CheckDNA() override;

 private:
  NetworkManager& network_;
};
