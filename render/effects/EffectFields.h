#pragma once
// Field readers the effect components share.
//
//   ReadCurve(f, "xcurve", xcurve);   // absent: kept; not a curve: one log line, kept

#include <string_view>

namespace engine {
class AnimationCurve;
class FieldReader;
}  // namespace engine

void ReadCurve(const engine::FieldReader& f, std::string_view key, engine::AnimationCurve& out);
