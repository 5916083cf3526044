#pragma once
// What a stage sends the server at its end and for a revive. The program passes the network
// client's (see hud/StageHud.h); tests record.
//
//   parts.requests = std::make_shared<MyRequests>();
//   ...
//   requests.FailStage(report);   // the stage's own numbers: the server checks them
//
// A stage without requests logs each one it would have sent and goes on.

#include <cstdint>

// The numbers a normal stage reports when it clears or fails.
struct StageReport {
  int32_t stage = 0;
  int32_t skillBoxGold = 0;  // gold from skill boxes
  int32_t gold = 0;          // dropped gold: all coins less the skill boxes'
  int32_t equip = 0;         // equipment drops rolled
  int32_t scroll = 0;        // scroll drops rolled
  int32_t kills = 0;
  int32_t bosses = 0;
  float seconds = 0.0f;  // survival time on the stage clock
};

// The numbers a challenge reports; `difficulty` is the run's difficulty minus one.
struct ChallengeReport {
  int32_t stage = 0;
  int32_t difficulty = 0;
  int32_t kills = 0;
  int32_t bosses = 0;
};

class IStageRequests {
 public:
  virtual ~IStageRequests() = default;
  // An ERevivalType: 1 stage ad, 2 stage currency, 3 challenge ad, 4 challenge currency.
  virtual void DoRevival(int32_t type) = 0;
  virtual void FailStage(const StageReport& report) = 0;
  virtual void ClearStage(const StageReport& report) = 0;
  virtual void FailChallenge(const ChallengeReport& report) = 0;
  virtual void ClearChallenge(const ChallengeReport& report) = 0;
};
