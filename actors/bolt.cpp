/*
 * Steps a pickup's flight each frame and, once it arrives, applies the effect of its kind through
 * the pickup stage and the player. The flight writes the position first, so the view test and the
 * drawing use this frame's place. A bomb is only queued here and strikes later through the stage's
 * hook.
 */
#include "actors/bolt.h"

#include <algorithm>

#include "actors/Actor.h"
#include "engine/core/Log.h"

using engine::Vector3;

namespace {

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The bomb runs after the pickup has left, so it holds only the stage.
void bombEveryEnemy(IPickupStage& stage) {
  stage.playSound("bombacq", stage.mainCameraPosition());
  // Looked up when the bomb runs, not when it is picked up; an attack of 25 deals 250, and no
  // player means 0.
  Actor* player = stage.player();
  const float d = 10.0f * (player ? player->getAttk() : 0.0f);
  stage.forEachActorBackward([d](Actor& a) {
    if (a.team != Team::TEAM_A) a.OnDamage(d, std::nullopt, kWhite, 0, false);
  });
}

}  // namespace

bool bolt::init(int32_t objectid, Vector3 pos) {
  // Keeps id a valid index into filenames and itemScales, and shuts out kind 0, whose picture name
  // is empty.
  if (objectid < 1 || objectid >= kKinds) {
    engine::log::warning("pickup: kind ", objectid, " is not a pickup kind; nothing dropped");
    return false;
  }
  id = objectid;
  flight = PickupFlight{};
  position = pos + Vector3(0.0f, 0.01f, 0.0f);
  return true;
}

void bolt::process(float delta) {
  if (delta == 0.0f || beRelease) return;
  const IPickupStage::Surroundings around = stage_.surroundings();
  Actor* player = around.player;
  // Without a player (a stage ending) a pickup only lands.
  const PickupFlight::Step step =
      player || flight.status == PickupFlight::Status::INTRO
          ? flight.advance(position, delta, player ? player->position : position, around.reach, kRates)
          : PickupFlight::Step::None;
  if (step == PickupFlight::Step::HopStarted) stage_.playEffect("itemget", position, 1.0f);
  if (step == PickupFlight::Step::Arrived) {
    // Marked before the effect runs, so the check at the top of process stops a second payout.
    beRelease = true;
    arrive();
  }
  // A point on an edge of the camera view is inside.
  if (around.view->contains(position))
    stage_.drawSprite(filenames[static_cast<size_t>(id)], position, itemScales[static_cast<size_t>(id)]);
}

void bolt::arrive() {
  Actor* player = stage_.player();
  if (isGem()) {
    // A gem reaching a player at 0 hit points is used up without paying; kind 1 reads entry 0.
    if (player && player->hp > 0.0f) stage_.addExp(stage_.boltExp(id - 1));
    return;
  }
  switch (id) {
    case 6:
      stage_.playSound("magneticacq", position);
      callGemsToPlayer(stage_);
      break;
    case 5: {
      float rate = stage_.meatHealRate();
      if (auto v = stage_.optionValue(ItemOption::MeatHeal)) {
        // The raised rate is stored back for the next meat, up to the second value plus 0.2: with
        // values 0.05 and 0.3, a rate of 0.48 becomes 0.53 and is cut to 0.5.
        rate += (*v)[0];
        if (rate - 0.2f > (*v)[1]) rate = (*v)[1] + 0.2f;
        stage_.setMeatHealRate(rate);
      }
      if (player) {
        if (auto v = stage_.optionValue(ItemOption::MeatSpeed))
          player->speedupOptionValue = std::min(player->speedupOptionValue + (*v)[0], (*v)[1]);
        // Heals also at 0 hit points, until the death runs.
        const float h = player->maxhp * (stage_.meatHealPercent() + 0.2f + rate);
        // With h = 300 and a meat bonus of 0.5 the heal is 450, and hit points stop at maxhp.
        player->hp = std::min(player->hp + h + h * stage_.meatHeal(), player->maxhp);
      }
      stage_.playSound("meat", position);
      break;
    }
    case 4: {
      IPickupStage* stage = &stage_;
      stage_.addOnBomb([stage] { bombEveryEnemy(*stage); });
      break;
    }
    case 7:
    case 8:
    case 9:
      // The bonus loses its fraction: 25 gold at a rate of 0.5 pays 25 + 12 = 37.
      stage_.addCoins(gold + static_cast<int32_t>(stage_.addMoneyRate() * static_cast<float>(gold)));
      stage_.playSound("goldacq", position);
      break;
    case 10:
      stage_.addSkillToken();
      stage_.playSound("baseitem", position);
      break;
    default:
      break;
  }
}

void callGemsToPlayer(IPickupStage& stage) {
  stage.forEachPickup([](ingameobject& o) {
    if (auto* b = dynamic_cast<bolt*>(&o); b && b->isGem()) b->GotoPlayer();
  });
}
