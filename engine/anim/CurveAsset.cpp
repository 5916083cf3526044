/*
 * Reads named curves from a JSON object into a map and hands out pointers to them. Single curves
 * and arrays share one storage form, a vector, with a flag that tells them apart for the lookup by
 * name alone. The pointers refer into the asset, so they last no longer than it does.
 */
#include "engine/anim/CurveAsset.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

std::shared_ptr<CurveAsset> CurveAsset::fromJson(const Json& json, std::string* error) {
  if (!json.is_object()) {
    setError(error, "a curve asset is a JSON object");
    return nullptr;
  }
  auto asset = std::make_shared<CurveAsset>();
  for (const auto& [name, value] : json.items()) {
    Member member;
    std::string why;
    if (value.is_object()) {
      // Set so that curve(name) accepts this member; an array of one curve stays false and is
      // refused there.
      member.single = true;
      auto c = AnimationCurve::fromJson(value, &why);
      if (!c) {
        setError(error, "\"" + name + "\": " + why);
        return nullptr;
      }
      member.curves.push_back(std::move(*c));
    } else if (value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) {
        auto c = AnimationCurve::fromJson(value[i], &why);
        if (!c) {
          setError(error, "\"" + name + "\"[" + std::to_string(i) + "]: " + why);
          return nullptr;
        }
        member.curves.push_back(std::move(*c));
      }
    } else {
      // Skips values that are neither object nor array, so they are absent to the lookups too.
      continue;
    }
    asset->members_[name] = std::move(member);
  }
  return asset;
}

std::shared_ptr<CurveAsset> CurveAsset::load(const ResourceFile& file, Resources&) {
  Json json = Json::parse(file.text(), nullptr, false);
  if (json.is_discarded()) {
    log::warning("curves \"", file.path, "\": not valid JSON");
    return nullptr;
  }
  std::string error;
  auto asset = fromJson(json, &error);
  if (!asset) log::warning("curves \"", file.path, "\": ", error);
  return asset;
}

const AnimationCurve* CurveAsset::curve(std::string_view name) const {
  auto it = members_.find(name);
  // A single member is stored only after its one curve was read, so front() below has an element.
  if (it == members_.end() || !it->second.single) return nullptr;
  return &it->second.curves.front();
}

// The single flag is not checked here, so index 0 also reaches a member holding one curve.
const AnimationCurve* CurveAsset::curve(std::string_view name, int index) const {
  auto it = members_.find(name);
  if (it == members_.end() || index < 0 || index >= static_cast<int>(it->second.curves.size()))
    return nullptr;
  return &it->second.curves[index];
}

int CurveAsset::count(std::string_view name) const {
  auto it = members_.find(name);
  return it == members_.end() ? 0 : static_cast<int>(it->second.curves.size());
}

}  // namespace engine
