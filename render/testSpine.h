#pragma once
// A development component that keeps a skeletal clip looping on its object's skeleton: each
// frame, when track 0 is empty or has played a pass, it plays `clipName` looping there again.
//
//   go->AddComponent<engine::SkeletonAnimation>() ...;
//   go->AddComponent<testSpine>()->clipName = "run";
//
// Nothing happens at start, nor with an empty name or without a skeleton on the object.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

class testSpine : public engine::Component {
 public:
  // Makes "testSpine" known to scene files, with its field "clipName".
  static void Register(engine::ComponentRegistry& registry);

  std::string clipName;

  void readFields(const engine::FieldReader& fields) override;
  void Update() override;
};
