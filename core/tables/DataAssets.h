#pragma once
// Packaged curve assets: one curve, three transform curves, missile curve lists, colour lists.
//
//   CurveData knock = CurveData::fromJson(json, &problems);   // {"curve": {"keys": [...]}}
//   float v = knock.curve.Evaluate(t);
//
// Stored forms:
//   CurveData               {"curve": <curve>}
//   TransformAnimationData  {"scalex": <curve>, "scaley": <curve>, "alpha": <curve>}
//   MissileData             {"heightCurve": [<curve>...], "speedCurve": [<curve>...]}
//   ColorData               {"colors": [[r, g, b, a], ...]}   one per item grade
// which are engine::CurveAsset's and engine::ColorList's forms (<curve> is AnimationCurve's).
// A missing member, or a document that does not read, is listed in problems and leaves the
// asset empty (an empty curve evaluates to 0).

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Json.h"

struct CurveData {
  engine::AnimationCurve curve;

  static CurveData fromJson(const engine::Json& json, std::vector<std::string>* problems);
};

struct TransformAnimationData {
  engine::AnimationCurve scalex;
  engine::AnimationCurve scaley;
  engine::AnimationCurve alpha;

  static TransformAnimationData fromJson(const engine::Json& json, std::vector<std::string>* problems);
};

struct MissileData {
  std::vector<engine::AnimationCurve> heightCurve;
  std::vector<engine::AnimationCurve> speedCurve;

  // The curve of a projectile's curve index; nullptr when the index is outside the list.
  const engine::AnimationCurve* height(int index) const;
  const engine::AnimationCurve* speed(int index) const;

  static MissileData fromJson(const engine::Json& json, std::vector<std::string>* problems);
};

struct ColorData {
  std::vector<engine::Color> colors;

  // The colour of an item grade; white when the list has no entry for it.
  engine::Color colorOf(int grade) const;

  static ColorData fromJson(const engine::Json& json, std::vector<std::string>* problems);
};
