#pragma once
// Plays an AnimatorController's states on the object it sits on: one state at a time,
// its transform clip sampled onto this object's subtree each frame.
//
//   auto* anim = box->AddComponent<engine::Animator>();
//   anim->controller = resources.load<engine::AnimatorController>("ui/anim/skillbox");
//   anim->Rebind();                         // (also done on enable) default state, default parameters
//   anim->SetInteger("step", 2);            // transitions read the integer table
//   anim->Play("Open");                     // jump to a state by name
//   if (anim->currentStateName() == "End") ...
//
// Each Update: time advances by the frame delta x speed x the state's speed (scaled clock,
// or unscaled with UpdateMode::UnscaledTime), then the first transition that applies
// (from this state or from "Any State", in file order) switches state, at most one per
// frame and without blending; then the state's clip is sampled (looping clips wrap, the
// others hold their last pose). A state without a clip has played through (normalized
// time 1) as soon as any time has passed in it.
// Clip events whose time the state plays past in a frame (its entry time included) are
// called by name on this object (GameObject::SendMessage) after the pose is set, in time
// order; a looping clip calls them again each round (at most 16 rounds a frame).

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  // Makes "Animator" known to templates.
  static void Register(ComponentRegistry& registry);

  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.0f;
  UpdateMode updateMode = UpdateMode::Normal;

  void Rebind();
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // Layer 0's state; "" without a controller.
  std::string currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  // Seconds played in the state over its clip's length; keeps growing past 1.
  float normalizedTime() const;
  // Advances by `delta` seconds (Update passes the frame's delta); tests may call it directly.
  void Advance(float delta);

  // Fields: "controller" (resource path), "speed", "updateMode" ("Normal", "UnscaledTime").
  void readFields(const FieldReader& fields) override;
  void OnEnable() override;
  void Update() override;

 private:
  bool ready() const;
  bool conditionsHold(const AnimatorTransition& t) const;
  void enter(int state, float normalizedTime);
  void sample();
  float stateLength() const;
  void warnOnce(const std::string& what) const;
  void collectEvents(float from, float to, bool includeFrom, std::vector<const ClipEvent*>& out) const;

  // The controller `values_` and `state_` belong to; held so its address stays its own.
  std::shared_ptr<const AnimatorController> bound_;
  int state_ = -1;
  float time_ = 0.0f;
  bool eventsFromEntry_ = true;  // the state was just entered: an event at its start time is due
  std::vector<int> values_;
  mutable std::set<std::string> warned_;
};

}  // namespace engine
