/*
 * Turns parsed JSON into the curve and colour structs the game reads: the engine's asset readers
 * parse the document, then the wanted members are copied out by name. A fault does not stop the
 * load. It goes through report() as a line for the caller, and the part concerned stays empty. The
 * lookups by index check their range and answer with nullptr or white outside it.
 */
#include "core/tables/DataAssets.h"

#include "engine/anim/ColorList.h"
#include "engine/anim/CurveAsset.h"

// The stored forms are the engine's curve assets and colour lists; these types name the
// members the game reads.

namespace {

void report(std::vector<std::string>* problems, std::string text) {
  if (problems) problems->push_back(std::move(text));
}

// A failed parse gives nullptr and one line with the engine's error text; callers then skip the
// members, so no further line is added for each of them.
std::shared_ptr<engine::CurveAsset> readCurves(const engine::Json& json, std::vector<std::string>* problems) {
  std::string error;
  std::shared_ptr<engine::CurveAsset> asset = engine::CurveAsset::fromJson(json, &error);
  if (!asset) report(problems, error);
  return asset;
}

engine::AnimationCurve single(const engine::CurveAsset& asset, const char* member,
                              std::vector<std::string>* problems) {
  const engine::AnimationCurve* curve = asset.curve(member);
  if (!curve) {
    report(problems, std::string("missing curve ") + member);
    return {};
  }
  return *curve;
}

std::vector<engine::AnimationCurve> list(const engine::CurveAsset& asset, const char* member,
                                         std::vector<std::string>* problems) {
  std::vector<engine::AnimationCurve> curves;
  int count = asset.count(member);
  // An empty list counts as missing, and so does a lone curve stored under this name, which
  // curve(member) finds without an index.
  if (count == 0 || asset.curve(member)) {
    report(problems, std::string("missing curve list ") + member);
    return curves;
  }
  for (int i = 0; i < count; ++i) curves.push_back(*asset.curve(member, i));
  return curves;
}

const engine::AnimationCurve* curveAt(const std::vector<engine::AnimationCurve>& curves, int index) {
  // With 3 curves, 0 to 2 give a pointer; -1 and 3 give nullptr.
  if (index < 0 || index >= static_cast<int>(curves.size())) return nullptr;
  return &curves[static_cast<std::size_t>(index)];
}

}  // namespace

CurveData CurveData::fromJson(const engine::Json& json, std::vector<std::string>* problems) {
  CurveData data;
  if (auto asset = readCurves(json, problems)) data.curve = single(*asset, "curve", problems);
  return data;
}

TransformAnimationData TransformAnimationData::fromJson(const engine::Json& json,
                                                        std::vector<std::string>* problems) {
  TransformAnimationData data;
  auto asset = readCurves(json, problems);
  if (!asset) return data;
  // Each member is read on its own, so a missing one adds its line and the others still load.
  data.scalex = single(*asset, "scalex", problems);
  data.scaley = single(*asset, "scaley", problems);
  data.alpha = single(*asset, "alpha", problems);
  return data;
}

// The pointer leads into this struct's own vector, so it lasts only until the vector changes or
// the struct is destroyed.
const engine::AnimationCurve* MissileData::height(int index) const { return curveAt(heightCurve, index); }
const engine::AnimationCurve* MissileData::speed(int index) const { return curveAt(speedCurve, index); }

MissileData MissileData::fromJson(const engine::Json& json, std::vector<std::string>* problems) {
  MissileData data;
  auto asset = readCurves(json, problems);
  if (!asset) return data;
  data.heightCurve = list(*asset, "heightCurve", problems);
  data.speedCurve = list(*asset, "speedCurve", problems);
  return data;
}

engine::Color ColorData::colorOf(int grade) const {
  // With 5 colours, grade 4 gives the last one and grade 5 gives white.
  if (grade < 0 || grade >= static_cast<int>(colors.size())) return engine::Color::white();
  return colors[static_cast<std::size_t>(grade)];
}

ColorData ColorData::fromJson(const engine::Json& json, std::vector<std::string>* problems) {
  ColorData data;
  std::string error;
  std::shared_ptr<engine::ColorList> list = engine::ColorList::fromJson(json, &error);
  if (!list) {
    report(problems, error);
    return data;
  }
  data.colors = list->colors;
  return data;
}
