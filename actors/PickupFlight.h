#pragma once
// The flight every pickup shares: a drop bounce, lying still, a hop once the player comes
// near, and an eased flight into the player. Kinds differ only in their clock rates.

#include "engine/core/Vector3.h"

struct PickupFlight {
  enum class Status { INTRO = 0, IDLE = 1, UP = 2, GOTOPLAYER = 3 };
  struct Rates {
    float up;          // hop clock per second
    float gotoPlayer;  // flight clock per second
  };
  enum class Step { None, HopStarted, Arrived };

  // The status and clock first: a pickup lying still reads only its status each frame.
  Status status = Status::INTRO;
  float time = 0.0f;
  float _power = 10.0f;  // the drop bounce's upward speed, then 1 for the hop
  engine::Vector3 dir;
  engine::Vector3 originpos;

  void setTarget(engine::Vector3 targetpos);
  // From wherever it is, straight into the final flight.
  void GotoPlayer(engine::Vector3 from);
  static float easeOutQuart(float start, float end, float value);
  // One frame; the hop starts when the player stands within `reach` on the ground
  // (inclusive). `player` is where the player stands this frame.
  Step advance(engine::Vector3& position, float delta, engine::Vector3 player, float reach, Rates rates);
};
