#pragma once
// The chest elites and bosses leave: a pickup with the gems' flight at its own pace, drawn
// as one instance of the box mesh, also while paused (no view test). A green box (id 0)
// opens the skill-box window when it reaches the player and is not drawn in that frame;
// a blue one is simply collected.
//
//   auto box = std::make_unique<skillbox>(pickups);
//   box->init(0, bossAt);
//   units.insertIngameObject(std::move(box));

#include <cstdint>

#include "actors/PickupFlight.h"
#include "actors/PickupStage.h"
#include "actors/ingameobject.h"

class skillbox : public ingameobject {
 public:
  static constexpr PickupFlight::Rates kRates{1.0f, 2.5f};
  static constexpr float kReach = 1.0f;

  explicit skillbox(IPickupStage& stage) : stage_(stage) {}

  void init(int32_t objectid, engine::Vector3 pos);
  void process(float delta) override;
  void GotoPlayer() { flight.GotoPlayer(position); }
  engine::Color color() const;

  int32_t id = 0;
  PickupFlight flight;

 private:
  IPickupStage& stage_;
};
