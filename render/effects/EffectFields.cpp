/*
 * Parses into a temporary and assigns only on success, so a failed read reports the parser's
 * reason and leaves the caller's curve untouched.
 */
#include "render/effects/EffectFields.h"

#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/FieldReader.h"

void ReadCurve(const engine::FieldReader& f, std::string_view key, engine::AnimationCurve& out) {
  if (!f.has(key)) return;
  std::string error;
  if (auto c = engine::AnimationCurve::fromJson(f.json()[std::string(key)], &error))
    out = *c;
  else
    f.bad(key, error);
}
