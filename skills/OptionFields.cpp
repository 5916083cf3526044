/*
 * Dispatches a field request by its kind to one of two creators.
 */
#include "skills/OptionFields.h"

#include <string>

#include "skills/SkillStage.h"
#include "skills/nuclearField.h"
#include "skills/shose.h"

namespace optionfields {

void create(SkillStage& stage, const FieldRequest& r) {
  Actor* player = stage.player();
  if (!player) return;
  // Only the kind and position reach the emitter; the request's other values are ignored.
  if (r.kind == kFlameLine) {
    shose::create(stage, std::string(r.kind), player, r.at);
    return;
  }
  nuclearField& field =
      nuclearField::create(stage, std::string(r.kind), player, r.at, r.range, r.damageMultiply, r.duration, r.type);
  field.knockback = r.knockback;
}

}  // namespace optionfields
