#pragma once
// The requests the application core sends by itself: the network client implements them,
// tests record them.
//
//   struct Recorder : IGameRequests { void GetEnergy() override { ++energy; } ... };
//   gm.requests = &recorder;   // not owned; nullptr: requests are logged and dropped

#include <cstdint>

#include "core/GameEnums.h"
#include "net/messages/PatrolMessages.h"

class IGameRequests {
 public:
  virtual ~IGameRequests() = default;
  // The energy snapshot, when the recharge countdown runs out.
  virtual void GetEnergy() = 0;
  // The patrol state, when the patrol countdown runs out.
  virtual void ExpectPatrol(EPatrolExpectType type) = 0;
  // The challenge cool-downs, when the challenge countdown runs out.
  virtual void CheckChallenge() = 0;
  // Wear the item of this server index in this slot.
  virtual void TakeOnEquip(int32_t index, EParts part) = 0;
  // The equipment list again. Any thread.
  virtual void GetEquipList() = 0;
  // The worn slots again. Any thread.
  virtual void GetWearEquip() = 0;
  // The mail list again, after a claim. Any thread.
  virtual void GetMailList() = 0;
  // The currency snapshot, after an answer that spent or granted some. Any thread.
  virtual void GetCurrency() = 0;
  // A fresh attendance check, after a restored streak.
  virtual void CheckCounter() = 0;
  // The DNA totals, as the loading screen leaves for the lobby or the first stage.
  virtual void CheckDNA() = 0;
};
