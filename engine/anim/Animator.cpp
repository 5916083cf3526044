/*
 * Plays one controller state at a time on a game object. Update passes the frame's time to
 * Advance, which moves time_, collects the events passed, takes at most one transition, poses the
 * object and finally sends the events. state_ and values_ belong to the controller recorded in
 * bound_, so Play, SetInteger and Advance call Rebind first when another has been assigned. enter
 * starts a state and poses it at once.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace engine {

void Animator::Register(ComponentRegistry& registry) { registry.add<Animator>("Animator"); }

// Guards every use of state_ as an index: it may refer to a replaced controller, or be -1 when
// there are no states.
bool Animator::ready() const { return controller && controller == bound_ && state_ >= 0; }

// insert reports whether the text is new, so a problem met every frame is logged once per distinct
// message.
void Animator::warnOnce(const std::string& what) const {
  if (warned_.insert(what).second)
    log::warning("animator on \"", gameObject() ? gameObject()->name() : name(), "\": ", what);
}

void Animator::Rebind() {
  bound_ = controller;
  state_ = -1;
  values_.clear();
  if (!controller) return;
  // Parameters first: they can be set and read even on a controller without states.
  for (const AnimatorParameter& p : controller->parameters) values_.push_back(p.defaultValue);
  if (controller->states.empty()) return;
  int first = controller->defaultState;
  // A default state out of range falls back to the first one.
  enter(first >= 0 && first < static_cast<int>(controller->states.size()) ? first : 0, 0.0f);
}

void Animator::enter(int state, float normalizedTime) {
  state_ = state;
  time_ = 0.0f;
  // Lets the next Advance include an event placed exactly at the entry time, such as one at 0.
  eventsFromEntry_ = true;
  float length = stateLength();
  // Without a usable length or a finite position, the state starts at 0. Otherwise 0.25 of a 2
  // second clip starts at 0.5 seconds.
  if (length > 0.0f && std::isfinite(normalizedTime)) time_ = normalizedTime * length;
  sample();
}

float Animator::stateLength() const {
  const AnimatorState& s = controller->states[state_];
  return s.clip ? s.clip->length : 0.0f;
}

float Animator::normalizedTime() const {
  if (!ready()) return 0.0f;
  float length = stateLength();
  // A state without length counts as finished once any time has passed, so an exit time of up to 1
  // can still be met.
  if (length <= 0.0f) return time_ > 0.0f ? 1.0f : 0.0f;
  // Not wrapped for loops: 5 seconds into a 2 second clip is 2.5, so an exit time of 2 waits for
  // two full rounds.
  return time_ / length;
}

void Animator::sample() {
  const AnimatorState& s = controller->states[state_];
  if (!s.clip || !gameObject()) return;
  float length = s.clip->length;
  float t = time_;
  // Only the sampled time is wrapped or held at the end; time_ itself runs on for exit times and
  // events.
  if (length > 0.0f) t = s.clip->loop ? std::fmod(time_, length) : std::min(time_, length);
  if (s.clip->SampleAnimation(gameObject(), t) > 0)
    warnOnce("clip of state \"" + s.name + "\" names missing paths");
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (controller != bound_) Rebind();
  int index = controller ? controller->stateIndex(stateName) : -1;
  if (index < 0) {
    warnOnce("no state \"" + std::string(stateName) + "\"");
    return;
  }
  enter(index, normalizedTime);
}

void Animator::SetInteger(std::string_view name, int value) {
  // Rebinding resets the parameters to their defaults, so it has to come before the write or the
  // next Advance would discard the value.
  if (controller != bound_) Rebind();
  int index = controller ? controller->parameterIndex(name) : -1;
  if (index < 0) {
    warnOnce("no parameter \"" + std::string(name) + "\"");
    return;
  }
  values_[index] = value;
}

int Animator::GetInteger(std::string_view name) const {
  int index = controller && controller == bound_ ? controller->parameterIndex(name) : -1;
  return index < 0 ? 0 : values_[index];
}

std::string Animator::currentStateName() const {
  return ready() ? controller->states[state_].name : std::string();
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    int index = controller->parameterIndex(c.parameter);
    // An unknown parameter reads as 0, as in GetInteger, so a condition such as Equals 0 on it
    // holds.
    int v = index < 0 ? 0 : values_[index];
    switch (c.mode) {
      case ConditionMode::Equals:
        if (v != c.value) return false;
        break;
      case ConditionMode::NotEqual:
        if (v == c.value) return false;
        break;
      case ConditionMode::Greater:
        if (v <= c.value) return false;
        break;
      case ConditionMode::Less:
        if (v >= c.value) return false;
        break;
    }
  }
  return true;
}

void Animator::collectEvents(float from, float to, bool includeFrom,
                             std::vector<const ClipEvent*>& out) const {
  const TransformClip* clip = controller->states[state_].clip.get();
  if (!clip || clip->events.empty() || to < from) return;
  float length = clip->length;
  // The start is normally excluded and the end included, so an event on the border of two frames
  // fires once.
  auto inWindow = [&](float t) { return (includeFrom ? t >= from : t > from) && t <= to; };
  if (!clip->loop || length <= 0.0f) {
    for (const ClipEvent& e : clip->events)
      if (inWindow(e.time)) out.push_back(&e);
    return;
  }
  // Looping: the events of every round the window touches, capped so a tiny clip cannot stall a frame.
  float firstRound = std::floor(from / length);
  float lastRound = std::min(std::floor(to / length), firstRound + 15.0f);
  // Counted apart from the float: far enough in, adding 1 to `round` no longer changes it.
  float round = firstRound;
  // For a 1 second loop going from 0.8 to 2.3, rounds 0 to 2 are checked: an event at 0.2 fires at
  // 1.2 and 2.2, one at 0.5 only at 1.5.
  for (int n = 0; n < 16 && round <= lastRound; ++n) {
    for (const ClipEvent& e : clip->events)
      if (e.time >= 0.0f && e.time < length && inWindow(round * length + e.time)) out.push_back(&e);
    float next = round + 1.0f;
    if (next == round) break;
    round = next;
  }
}

void Animator::Advance(float delta) {
  if (controller != bound_) Rebind();
  if (!ready()) return;
  float from = time_;
  time_ += delta * speed * controller->states[state_].speed;
  std::vector<const ClipEvent*> due;
  // Must precede the transitions, because collectEvents reads the clip of the current state_ and
  // enter would replace it.
  collectEvents(from, time_, eventsFromEntry_, due);
  // Cleared before the transitions, since enter sets it again for the state it starts.
  eventsFromEntry_ = false;
  // Events name data the controller holds, so it stays alive until they are called.
  std::shared_ptr<const AnimatorController> keep = controller;
  bool switched = false;
  // List order is priority: the first transition that passes every test wins.
  for (const AnimatorTransition& t : controller->transitions) {
    if (t.from != state_ && t.from != AnimatorTransition::kAnyState) continue;
    // An "Any State" transition into the state we are in would restart it every frame.
    if (t.from == AnimatorTransition::kAnyState && t.to == state_) continue;
    if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
    if (!conditionsHold(t)) continue;
    enter(t.to, 0.0f);
    switched = true;
    break;
  }
  // enter has already posed a new state, so only an unchanged one is sampled here.
  if (!switched) sample();
  GameObject* go = gameObject();
  // Sent last, so a handler that calls Play is not overruled by this frame's transitions. The
  // object is checked before each event because an earlier handler may have destroyed it.
  for (const ClipEvent* e : due)
    if (go && !go->isDestroyed()) go->SendMessage(e->function, e->argument);
}

void Animator::Update() {
  const Clock& clock = scene().clock();
  Advance(updateMode == UpdateMode::UnscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime());
}

// Enabling again therefore restarts the default state and resets the parameters.
void Animator::OnEnable() { Rebind(); }

void Animator::readFields(const FieldReader& fields) {
  Component::readFields(fields);
  std::string path = fields.text("controller");
  // Only assigns the controller; state and parameters are set up by the next Rebind.
  if (!path.empty() && fields.resources()) controller = fields.resources()->load<AnimatorController>(path);
  speed = fields.number("speed", speed);
  updateMode = fields.choice(
      "updateMode", {{"Normal", UpdateMode::Normal}, {"UnscaledTime", UpdateMode::UnscaledTime}}, updateMode);
}

}  // namespace engine
