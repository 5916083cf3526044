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
  Actor* player = stage.player();
  const float d = 10.0f * (player ? player->getAttk() : 0.0f);
  stage.forEachActorBackward([d](Actor& a) {
    if (a.team != Team::TEAM_A) a.OnDamage(d, std::nullopt, kWhite, 0, false);
  });
}

}  // namespace

bool bolt::init(int32_t objectid, Vector3 pos) {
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
  Actor* player = stage_.player();
  const float reach = 1.0f + stage_.magnetBonus();
  // Without a player (a stage ending) a pickup only lands.
  const PickupFlight::Step step = player || flight.status == PickupFlight::Status::INTRO
                                      ? flight.advance(position, delta, player ? player->position : position, reach, kRates)
                                      : PickupFlight::Step::None;
  if (step == PickupFlight::Step::HopStarted) stage_.playEffect("itemget", position, 1.0f);
  if (step == PickupFlight::Step::Arrived) {
    beRelease = true;
    arrive();
  }
  if (inView()) stage_.drawSprite(filenames[static_cast<size_t>(id)], position, itemScales[static_cast<size_t>(id)]);
}

void bolt::arrive() {
  Actor* player = stage_.player();
  if (isGem()) {
    if (player && player->hp > 0.0f) stage_.addExp(stage_.boltExp(id - 1));
    return;
  }
  switch (id) {
    case 6:
      stage_.playSound("magneticacq", position);
      stage_.forEachPickup([](ingameobject& o) {
        if (auto* b = dynamic_cast<bolt*>(&o); b && b->isGem()) b->GotoPlayer();
      });
      break;
    case 5: {
      float rate = stage_.meatHealRate();
      if (auto v = stage_.optionValue(ItemOption::MeatHeal)) {
        rate += (*v)[0];
        if (rate - 0.2f > (*v)[1]) rate = (*v)[1] + 0.2f;
        stage_.setMeatHealRate(rate);
      }
      if (player) {
        if (auto v = stage_.optionValue(ItemOption::MeatSpeed))
          player->speedupOptionValue = std::min(player->speedupOptionValue + (*v)[0], (*v)[1]);
        // Heals also at 0 hit points, until the death runs.
        const float h = player->maxhp * (stage_.meatHealPercent() + 0.2f + rate);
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

bool bolt::inView() const {
  const std::array<Vector3, 4> c = stage_.viewCorners();
  const std::array<std::pair<int, int>, 4> edges{{{0, 1}, {2, 3}, {1, 2}, {3, 0}}};
  for (const auto& [ia, ib] : edges) {
    const Vector3 a = c[static_cast<size_t>(ia)];
    const Vector3 b = c[static_cast<size_t>(ib)];
    Vector3 d = b - a;
    const float length = d.magnitude();
    d = length > 0.00001f ? d * (1.0f / length) : Vector3::zero();
    const Vector3 n(-d.z, d.y, d.x);
    const Vector3 rel = position - (a + b) * 0.5f;
    const float s = n.x * rel.x + n.y * rel.y + n.z * rel.z;
    if (s > 0.0f) return false;
    if (s == 0.0f) return true;
  }
  return true;
}
