/*
 * Maps linear progress to eased progress and looks easings up by name. The input is clamped first,
 * so progress below 0 or above 1 gives the end values. The names are case-sensitive.
 */
#include "engine/anim/Ease.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float applyEase(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Two half parabolas meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 2 * 0.0625 =
    // 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      // Both halves give 0.5 at t = 0.5, so there is no jump where they meet.
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine: return 1.0f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * Mathf::PI));
    case Ease::OutBack: {
      // The usual overshoot constant: about 10% past the target.
      constexpr float s = 1.70158f;
      float u = t - 1.0f;
      // u runs from -1 to 0. At -1 the bracket is -1, giving 0; at 0 the result is 1. The peak of
      // about 1.1 lies near t = 0.58.
      return 1.0f + u * u * ((s + 1.0f) * u + s);
    }
  }
  // Reached only by a value outside the enum, which then acts as Linear.
  return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    Ease ease;
  };
  // A new easing needs an entry here as well as a case in applyEase, or its name won't be found.
  static constexpr Named kNames[] = {
      {"linear", Ease::Linear},         {"inQuad", Ease::InQuad},   {"outQuad", Ease::OutQuad},
      {"inOutQuad", Ease::InOutQuad},   {"inCubic", Ease::InCubic}, {"outCubic", Ease::OutCubic},
      {"inOutCubic", Ease::InOutCubic}, {"inSine", Ease::InSine},   {"outSine", Ease::OutSine},
      {"inOutSine", Ease::InOutSine},   {"outBack", Ease::OutBack},
  };
  for (const Named& n : kNames)
    if (n.name == name) return n.ease;
  return std::nullopt;
}

}  // namespace engine
