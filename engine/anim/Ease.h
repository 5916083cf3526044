#pragma once
// Easing functions: progress 0..1 in, eased progress out (0 at 0, 1 at 1).
//
//   float k = engine::applyEase(engine::Ease::OutQuad, t);
//   auto e = engine::easeFromName("inOutSine");    // nullopt for an unknown name
//
// Back overshoots past 1 before settling; the others stay within 0..1.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
};

float applyEase(Ease ease, float t);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace engine
