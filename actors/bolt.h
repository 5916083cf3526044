#pragma once
// A pickup lying on the ground: experience gems, a bomb, meat, a magnet, coins and the
// skill-box token. It bounces in, lies still, hops when the player comes within reach
// (1, widened by the magnet passive) and flies into the player, where its kind takes
// effect. A paused frame does nothing at all; it is drawn only inside the camera view.
//
//   auto gem = std::make_unique<bolt>(pickups);
//   if (gem->init(1, deadAt)) units.insertIngameObject(std::move(gem));
//   coin->gold = 25;   // coins (kinds 7 to 9) carry their amount, set right after init

#include <array>
#include <cstdint>
#include <string_view>

#include "actors/PickupFlight.h"
#include "actors/PickupStage.h"
#include "actors/ingameobject.h"

class bolt : public ingameobject {
 public:
  static constexpr int kKinds = 11;
  // Kinds 2 and 3 draw "bolt-3" and "bolt-2", in that order.
  static constexpr std::array<std::string_view, kKinds> filenames{
      "", "bolt-1", "bolt-3", "bolt-2", "bomb-1", "meat", "magnet", "coin-1", "coin-2", "coin-3", "itembox"};
  static constexpr std::array<float, kKinds> itemScales{0.9f, 0.9f, 0.9f, 1.0f, 0.7f, 0.8f,
                                                        0.7f, 0.8f, 0.8f, 0.8f, 1.0f};
  static constexpr PickupFlight::Rates kRates{2.0f, 3.5f};

  explicit bolt(IPickupStage& stage) : stage_(stage) {}

 private:
  // Before the rest: with the flight's status it sits in the object's first cache line, all
  // that a pickup lying still reads of itself each frame.
  IPickupStage& stage_;

 public:
  // False (logged) for a kind outside 1..10: the creator drops it.
  bool init(int32_t objectid, engine::Vector3 pos);
  void process(float delta) override;
  void GotoPlayer() { flight.GotoPlayer(position); }
  bool isGem() const { return id >= 1 && id <= 3; }

  PickupFlight flight;
  int32_t id = 0;
  int32_t gold = 0;

 private:
  void arrive();
};

// Every experience gem on the ground starts its flight into the player, wherever it is in
// its own (a magnet picked up, or a magnet line of the waves).
void callGemsToPlayer(IPickupStage& stage);
