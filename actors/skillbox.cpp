/*
 * Turns each step of a box's flight into an effect, a release or a draw.
 */
#include "actors/skillbox.h"

#include "actors/Actor.h"

using engine::Vector3;

void skillbox::init(int32_t objectid, Vector3 pos) {
  id = objectid;
  flight = PickupFlight{};
  position = pos + Vector3(0.0f, 0.01f, 0.0f);
}

engine::Color skillbox::color() const {
  return id == 0 ? engine::Color{0.0f, 1.0f, 0.0f, 1.0f} : engine::Color{0.0f, 0.0f, 1.0f, 1.0f};
}

void skillbox::process(float delta) {
  if (beRelease) return;
  Actor* player = stage_.player();
  // Without a player the intro still runs, aimed at the box's own position; after it the flight
  // stands still until a player exists, while the box goes on being drawn.
  const PickupFlight::Step step = player || flight.status == PickupFlight::Status::INTRO
                                      ? flight.advance(position, delta, player ? player->position : position, kReach, kRates)
                                      : PickupFlight::Step::None;
  if (step == PickupFlight::Step::HopStarted) stage_.playEffect("itemget", position, 1.0f);
  if (step == PickupFlight::Step::Arrived) {
    beRelease = true;
    if (id == 0) {
      stage_.openSkillBox();
      return;
    }
  }
  stage_.drawItemBox(position, color());
}
