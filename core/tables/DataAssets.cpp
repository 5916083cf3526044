#include "core/tables/DataAssets.h"

namespace {

void report(std::vector<std::string>* problems, std::string text) {
  if (problems) problems->push_back(std::move(text));
}

engine::AnimationCurve readCurve(const engine::Json& json, const char* member,
                                 std::vector<std::string>* problems) {
  auto it = json.find(member);
  if (it == json.end()) {
    report(problems, std::string("missing curve ") + member);
    return {};
  }
  std::string error;
  std::optional<engine::AnimationCurve> curve = engine::AnimationCurve::fromJson(*it, &error);
  if (!curve) {
    report(problems, std::string("curve ") + member + ": " + error);
    return {};
  }
  return *curve;
}

std::vector<engine::AnimationCurve> readCurveList(const engine::Json& json, const char* member,
                                                  std::vector<std::string>* problems) {
  std::vector<engine::AnimationCurve> curves;
  auto it = json.find(member);
  if (it == json.end() || !it->is_array()) {
    report(problems, std::string("missing curve list ") + member);
    return curves;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    std::string error;
    std::optional<engine::AnimationCurve> curve = engine::AnimationCurve::fromJson((*it)[i], &error);
    if (!curve) report(problems, std::string(member) + "[" + std::to_string(i) + "]: " + error);
    // A bad entry stays in place as an empty curve so later indices keep their meaning.
    curves.push_back(curve ? *curve : engine::AnimationCurve{});
  }
  return curves;
}

bool checkObject(const engine::Json& json, std::vector<std::string>* problems) {
  if (json.is_object()) return true;
  report(problems, "the document is not an object");
  return false;
}

const engine::AnimationCurve* curveAt(const std::vector<engine::AnimationCurve>& curves, int index) {
  if (index < 0 || index >= static_cast<int>(curves.size())) return nullptr;
  return &curves[static_cast<std::size_t>(index)];
}

}  // namespace

CurveData CurveData::fromJson(const engine::Json& json, std::vector<std::string>* problems) {
  CurveData data;
  if (checkObject(json, problems)) data.curve = readCurve(json, "curve", problems);
  return data;
}

TransformAnimationData TransformAnimationData::fromJson(const engine::Json& json,
                                                        std::vector<std::string>* problems) {
  TransformAnimationData data;
  if (!checkObject(json, problems)) return data;
  data.scalex = readCurve(json, "scalex", problems);
  data.scaley = readCurve(json, "scaley", problems);
  data.alpha = readCurve(json, "alpha", problems);
  return data;
}

const engine::AnimationCurve* MissileData::height(int index) const { return curveAt(heightCurve, index); }
const engine::AnimationCurve* MissileData::speed(int index) const { return curveAt(speedCurve, index); }

MissileData MissileData::fromJson(const engine::Json& json, std::vector<std::string>* problems) {
  MissileData data;
  if (!checkObject(json, problems)) return data;
  data.heightCurve = readCurveList(json, "heightCurve", problems);
  data.speedCurve = readCurveList(json, "speedCurve", problems);
  return data;
}

engine::Color ColorData::colorOf(int grade) const {
  if (grade < 0 || grade >= static_cast<int>(colors.size())) return engine::Color::white();
  return colors[static_cast<std::size_t>(grade)];
}

ColorData ColorData::fromJson(const engine::Json& json, std::vector<std::string>* problems) {
  ColorData data;
  if (!checkObject(json, problems)) return data;
  auto it = json.find("colors");
  if (it == json.end() || !it->is_array()) {
    report(problems, "missing colour list colors");
    return data;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    const engine::Json& c = (*it)[i];
    bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
    for (std::size_t k = 0; ok && k < c.size(); ++k) ok = c[k].is_number();
    if (!ok) {
      report(problems, "colors[" + std::to_string(i) + "] is not [r, g, b, a]");
      data.colors.push_back(engine::Color::white());
      continue;
    }
    float a = c.size() == 4 ? c[3].get<float>() : 1.0f;
    data.colors.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), a);
  }
  return data;
}
