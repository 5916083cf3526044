#pragma once
// A development harness that plays one character action on its object and fires the timed
// effects of the action's authored file, to look at an action with its effects.
//
//   go->AddComponent<engine::Animator>()->controller = ...;   // a state named like the action
//   go->AddComponent<testplay>()->action = "attack";
//   // at start: reads "ED/" + object name + "_attack.xml" and plays the state "attack"
//
// Each frame the played time (normalised time x the state's clip length) fires every effect
// item at or before it once: the effect spawns under the child its item names (the object
// when empty, or when no child has that name), fades and leaves as the item says, its particle
// systems scaled. Projectile items are only marked. Once the action has played (its state is
// left, or a clip that does not loop has run to its end) the state "Idle" plays and nothing
// more fires. A missing file is logged and nothing fires.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "ui/ClipDocuments.h"

class testplay : public engine::Component {
 public:
  // Makes "testplay" known to scene files, with its field "action".
  static void Register(engine::ComponentRegistry& registry);

  std::string action;
  std::optional<charactercontainer> ec;
  bool idle = false;

  void readFields(const engine::FieldReader& fields) override;
  void Start() override;
  void Update() override;

 private:
  float playedTime() const;
  bool stillPlaying() const;
  void fire(const EffectSequence& item);
};
