#pragma once
// The data of an animator: named states with transform clips, integer parameters, and
// transitions chosen by those parameters and by how far a state has played.
//
//   auto ctrl = resources.load<engine::AnimatorController>("ui/anim/skillbox");
//   animator->controller = ctrl;
//
// JSON form:
//   {"parameters": {"step": 0},
//    "defaultState": "Open",                         // else the first state
//    "states": [{"name": "Open", "clip": "ui/anim/box_open", "speed": 1},   // clip: path or inline clip
//               {"name": "End"}],                                           // a state may have no clip
//    "transitions": [{"from": "Open", "to": "End", "exitTime": 1.0,         // "from": "Any State" too
//                     "conditions": [{"parameter": "step", "mode": "Equals", "value": 1}]}]}
// Modes: "Equals", "NotEqual", "Greater", "Less". A transition with an "exitTime" waits until
// the state's normalized time reaches it; all its conditions must hold.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/TransformClip.h"
#include "engine/core/Json.h"

namespace engine {

class Resources;
struct ResourceFile;

enum class ConditionMode { Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::Equals;
  int value = 0;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized: 1 is the end of the state's clip
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const TransformClip> clip;
  float speed = 1.0f;
};

struct AnimatorParameter {
  std::string name;
  int defaultValue = 0;
};

class AnimatorController {
 public:
  static constexpr std::string_view kKind = "animator";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<AnimatorController> load(const ResourceFile& file, Resources& resources);
  // Clips named by path are loaded through `resources` (inline clips need none).
  static std::shared_ptr<AnimatorController> fromJson(const Json& json, Resources* resources,
                                                      std::string* error = nullptr);

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  // -1 when there is no state of that name.
  int stateIndex(std::string_view name) const;
  int parameterIndex(std::string_view name) const;
};

}  // namespace engine
