#pragma once
// The fields item options ask for (at the player, where actors die, where enemy shots hit),
// made from a request: every one is owned by the player; the flame-trail line starts the
// flame emitter, every other name is a field of that effect. Without a player nothing is made.
//
//   optionfields::create(stage, {"CircularWaves", at, 2.0f, 0.5f, 1.0f, nuclearField::Damage, 0.5f});

#include <string_view>

#include "actors/ActorStage.h"

class SkillStage;

namespace optionfields {

inline constexpr std::string_view kFlameLine = "ShoesOfHephaestus_trail_line";

void create(SkillStage& stage, const FieldRequest& request);

}  // namespace optionfields
