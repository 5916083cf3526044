/*
 * Builds an AnimatorController from JSON in a fixed order: parameters, states, transitions, then
 * the default state. The order matters because each step looks names up in what the earlier ones
 * stored. Transitions end up holding state indexes, while their conditions keep parameter names.
 * The first error stops the build, drops the partly filled controller and leaves one message,
 * which load logs with the file's path.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {

// The error string is optional, as fromJson's default shows; without one the message is dropped.
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::optional<ConditionMode> modeFromName(const std::string& name) {
  if (name == "Equals") return ConditionMode::Equals;
  if (name == "NotEqual") return ConditionMode::NotEqual;
  if (name == "Greater") return ConditionMode::Greater;
  if (name == "Less") return ConditionMode::Less;
  return std::nullopt;
}

// A missing key and a value that is not a string both give "", so callers need only one test for a
// usable name.
std::string text(const Json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

bool readStates(AnimatorController& c, const Json& json, Resources* resources, std::string* error) {
  if (!json.contains("states") || !json["states"].is_array() || json["states"].empty()) {
    setError(error, "an animator needs a non-empty \"states\" array");
    return false;
  }
  for (const Json& s : json["states"]) {
    AnimatorState state;
    state.name = text(s, "name");
    // stateIndex sees just the states added so far, so the second of two equal names is refused
    // here. Transitions can then rely on a name meaning one state.
    if (state.name.empty() || c.stateIndex(state.name) >= 0) {
      setError(error, "every state needs a name of its own (\"" + state.name + "\")");
      return false;
    }
    if (s.contains("speed") && s["speed"].is_number()) state.speed = s["speed"].get<float>();
    if (s.contains("clip")) {
      const Json& clip = s["clip"];
      // Stands as the reason when a path is given but there is no Resources; the two branches
      // below replace it with their own.
      std::string why = "no resources to load it from";
      if (clip.is_object()) {
        state.clip = TransformClip::fromJson(clip, &why);
      } else if (clip.is_string() && resources) {
        state.clip = resources->load<TransformClip>(clip.get<std::string>());
        why = "clip \"" + clip.get<std::string>() + "\" missing or unreadable";
      }
      // A "clip" key has to yield a clip. A state stays without one only when the key is absent.
      if (!state.clip) {
        setError(error, "state \"" + state.name + "\": " + why);
        return false;
      }
    }
    c.states.push_back(std::move(state));
  }
  return true;
}

bool readTransitions(AnimatorController& c, const Json& json, std::string* error) {
  if (!json.contains("transitions")) return true;
  if (!json["transitions"].is_array()) {
    setError(error, "\"transitions\" must be an array");
    return false;
  }
  for (const Json& t : json["transitions"]) {
    AnimatorTransition tr;
    std::string from = text(t, "from");
    std::string to = text(t, "to");
    // kAnyState and stateIndex's "not found" are both -1, so the index alone can't tell them
    // apart. The check below compares the name as well; otherwise a misspelt "from" would turn
    // into a transition from every state.
    tr.from = from == "Any State" ? AnimatorTransition::kAnyState : c.stateIndex(from);
    tr.to = c.stateIndex(to);
    if ((tr.from < 0 && from != "Any State") || tr.to < 0) {
      setError(error, "transition \"" + from + "\" -> \"" + to + "\" names an unknown state");
      return false;
    }
    if (t.contains("exitTime") && t["exitTime"].is_number()) {
      // Records that an exit time was given, which exitTime can't show by itself because its
      // default is 1.
      tr.hasExitTime = true;
      tr.exitTime = t["exitTime"].get<float>();
    }
    if (t.contains("conditions") && t["conditions"].is_array()) {
      for (const Json& k : t["conditions"]) {
        AnimatorCondition cond;
        cond.parameter = text(k, "parameter");
        auto mode = modeFromName(text(k, "mode"));
        // The contains test must come before k["value"], as reading an absent key of a const Json
        // is undefined. The value must be written as an integer: 1 passes, 1.0 does not.
        if (c.parameterIndex(cond.parameter) < 0 || !mode || !k.contains("value") ||
            !k["value"].is_number_integer()) {
          setError(error, "transition \"" + from + "\" -> \"" + to + "\" has a bad condition on \"" +
                              cond.parameter + "\"");
          return false;
        }
        cond.mode = *mode;
        cond.value = k["value"].get<int>();
        tr.conditions.push_back(std::move(cond));
      }
    }
    c.transitions.push_back(std::move(tr));
  }
  return true;
}

}  // namespace

int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& json, Resources* resources,
                                                                 std::string* error) {
  if (!json.is_object()) {
    setError(error, "an animator is a JSON object");
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  if (json.contains("parameters") && json["parameters"].is_object()) {
    // Parameters are optional, but one value that is not an integer fails the whole controller.
    for (const auto& [name, value] : json["parameters"].items()) {
      if (!value.is_number_integer()) {
        setError(error, "parameter \"" + name + "\" must be an integer");
        return nullptr;
      }
      c->parameters.push_back({name, value.get<int>()});
    }
  }
  // The || runs readStates first and skips readTransitions if it fails, so transitions are matched
  // against the complete state list and the first message is kept.
  if (!readStates(*c, json, resources, error) || !readTransitions(*c, json, error)) return nullptr;
  std::string first = text(json, "defaultState");
  // Without a name defaultState stays 0, which is a valid index because readStates refuses an
  // empty list.
  if (!first.empty()) {
    c->defaultState = c->stateIndex(first);
    if (c->defaultState < 0) {
      setError(error, "default state \"" + first + "\" does not exist");
      return nullptr;
    }
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::load(const ResourceFile& file, Resources& resources) {
  // The false argument makes bad JSON come back as a discarded value instead of an exception.
  Json json = Json::parse(file.text(), nullptr, false);
  // Preset for the case where parsing fails and fromJson, which would overwrite it, is not called.
  std::string error = "not valid JSON";
  auto c = json.is_discarded() ? nullptr : fromJson(json, &resources, &error);
  if (!c) log::warning("animator \"", file.path, "\": ", error);
  return c;
}

}  // namespace engine
