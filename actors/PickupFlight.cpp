/*
 * Moves one pickup through its states, one step per `advance` call, writing straight into the
 * caller's position. The moving states share `time`, so entering the hop or the final flight sets
 * it back to zero. `originpos` marks where the current leg began and must be set before
 * `setTarget` reads it.
 */
#include "actors/PickupFlight.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

namespace {
constexpr float kGravity = 9.8f;
float fall(float t, float delta) { return kGravity * ((t + delta) * (t + delta) - t * t); }
}  // namespace

void PickupFlight::setTarget(Vector3 targetpos) {
  _power = 1.0f;
  // The lift equals gravity, so with a target at the start's height the rise turns into a fall
  // once 2 * time + delta passes 1.
  dir = targetpos - originpos + Vector3(0.0f, kGravity, 0.0f);
}

void PickupFlight::GotoPlayer(Vector3 from) {
  originpos = from;
  time = 0.0f;
  status = Status::GOTOPLAYER;
}

float PickupFlight::easeOutQuart(float start, float end, float value) {
  const float v = value - 1.0f;
  // Fast first, then slow: going from 0 to 1, a value of 0.5 already gives 0.9375.
  return start - (end - start) * (v * v * v * v - 1.0f);
}

PickupFlight::Step PickupFlight::advance(Vector3& position, float delta, Vector3 player, float reach, Rates rates) {
  switch (status) {
    case Status::INTRO: {
      time += 2.5f * delta;
      position.y += 0.4f * (_power * delta - fall(time, delta));
      if (position.y < 0.0f) {
        position.y = 0.0f;
        status = Status::IDLE;
      }
      return Step::None;
    }
    case Status::IDLE: {
      const float dx = player.x - position.x;
      const float dz = player.z - position.z;
      if (dx * dx + dz * dz > reach * reach) return Step::None;
      time = 0.0f;
      status = Status::UP;
      const float length = std::sqrt(dx * dx + dz * dz);
      const Vector3 u = length > 0.00001f ? Vector3(dx / length, 0.0f, dz / length) : Vector3::zero();
      originpos = position;
      setTarget(position + u * 0.15f);
      return Step::HopStarted;
    }
    case Status::UP: {
      time += rates.up * delta;
      position.x += _power * dir.x * delta;
      position.z += _power * dir.z * delta;
      const float dy = 0.25f * (_power * dir.y * delta - fall(time, delta));
      position.y += dy;
      if (dy < 0.0f && position.y < 1.8f) GotoPlayer(position);
      return Step::None;
    }
    case Status::GOTOPLAYER: {
      time += rates.gotoPlayer * delta;
      const float k = std::clamp(easeOutQuart(0.0f, 1.0f, time), 0.0f, 1.0f);
      const Vector3 target = player + Vector3(0.0f, 0.25f, 0.0f);
      // Blends from the fixed start to the player's present place, so a player who walks on is
      // still met.
      position = originpos + (target - originpos) * k;
      return time >= 1.0f ? Step::Arrived : Step::None;
    }
  }
  return Step::None;
}
