#pragma once
// A data asset holding named curves: single curves and arrays of curves, by path.
//
//   auto knock = resources.load<engine::CurveAsset>("Tables/KnockBack");
//   if (const engine::AnimationCurve* c = knock->curve("curve")) v = c->Evaluate(t);
//   auto missiles = resources.load<engine::CurveAsset>("Tables/MissileDatas");
//   const engine::AnimationCurve* h = missiles->curve("heightCurve", index);   // nullptr if out of range
//
// JSON form: an object whose members are curves ({"keys": [...]}, see AnimationCurve) or
// arrays of curves; members of other types (a name, a version) are ignored. One bad curve
// makes the whole asset fail to load, with the member named in the log.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Json.h"

namespace engine {

class Resources;
struct ResourceFile;

class CurveAsset {
 public:
  static constexpr std::string_view kKind = "curves";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<CurveAsset> load(const ResourceFile& file, Resources& resources);
  static std::shared_ptr<CurveAsset> fromJson(const Json& json, std::string* error = nullptr);

  // A member holding one curve; nullptr when absent or when it holds an array.
  const AnimationCurve* curve(std::string_view name) const;
  // Entry `index` of a member holding an array; nullptr when absent or out of range.
  const AnimationCurve* curve(std::string_view name, int index) const;
  // Curves in a member: 1 for a single curve, the array's size, or 0 when absent.
  int count(std::string_view name) const;

 private:
  struct Member {
    bool single = false;
    std::vector<AnimationCurve> curves;
  };
  std::map<std::string, Member, std::less<>> members_;
};

}  // namespace engine
