/*
 * Turns the values of a JSON object into typed fields. The getters share find: an absent key gives
 * the fallback in silence, while a value of the wrong type or out of range is logged with file and
 * key and then gives the fallback, so one bad field does not stop the others. A reader holds only
 * a reference to its JSON, which must outlive it.
 */
#include "engine/core/FieldReader.h"

#include <cfloat>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Static because a reader stores a reference: a temporary made in child() would be gone once
// child() returned.
const Json& emptyObject() {
  static const Json empty = Json::object();
  return empty;
}

}  // namespace

const Json* FieldReader::find(std::string_view key) const {
  // JSON that is not an object counts as having no fields, so lookups fall back.
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(key);
  return it == fields_.end() ? nullptr : &*it;
}

void FieldReader::bad(std::string_view key, std::string_view why) const {
  if (why.empty()) return log::item(LogItem::TemplateBadField, file(), " field \"", key, "\"");
  log::item(LogItem::TemplateBadField, file(), " field \"", key, "\": ", why);
}

void FieldReader::unknown(std::string_view key, std::string_view name) const {
  log::item(LogItem::TemplateUnknownName, file(), " field \"", key, "\" is \"", name, "\"");
}

bool FieldReader::has(std::string_view key) const { return find(key) != nullptr; }

float FieldReader::number(std::string_view key, float fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (!v->is_number()) return bad(key), fallback;
  double d = v->get<double>();
  // Tested as a double, before narrowing, because casting a value outside float's range is
  // undefined. NaN fails the test too, and 1e39 gives the fallback.
  if (!(d >= -FLT_MAX && d <= FLT_MAX)) return bad(key), fallback;
  return static_cast<float>(d);
}

int FieldReader::integer(std::string_view key, int fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (!v->is_number()) return bad(key), fallback;
  double d = v->get<double>();
  if (!(d >= INT_MIN && d <= INT_MAX)) return bad(key), fallback;
  // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int>(d);
}

bool FieldReader::boolean(std::string_view key, bool fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  // Numbers work as flags too: 0 is false, while 0.5 and -1 are true.
  if (v->is_number()) return v->get<double>() != 0.0;
  return bad(key), fallback;
}

std::string FieldReader::text(std::string_view key, const std::string& fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (!v->is_string()) return bad(key), fallback;
  return v->get<std::string>();
}

namespace {

// Slots past the end of the array keep what the caller put there, which is how optional elements
// get their defaults. On failure out may be partly written, so callers then return their fallback,
// not the buffer.
bool readFloats(const Json& v, float* out, size_t minCount, size_t maxCount) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    double d = v[i].get<double>();
    if (!(d >= -FLT_MAX && d <= FLT_MAX)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

}  // namespace

Vector2 FieldReader::vector2(std::string_view key, Vector2 fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  float f[2] = {fallback.x, fallback.y};
  if (!readFloats(*v, f, 2, 2)) return bad(key), fallback;
  return {f[0], f[1]};
}

Vector3 FieldReader::vector3(std::string_view key, Vector3 fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  float f[3] = {fallback.x, fallback.y, fallback.z};
  // The third element is optional: [5, 6] over a fallback of (1, 2, 3) gives (5, 6, 3).
  if (!readFloats(*v, f, 2, 3)) return bad(key), fallback;
  return {f[0], f[1], f[2]};
}

Vector4 FieldReader::vector4(std::string_view key, Vector4 fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  float f[4] = {fallback.x, fallback.y, fallback.z, fallback.w};
  if (!readFloats(*v, f, 4, 4)) return bad(key), fallback;
  return {f[0], f[1], f[2], f[3]};
}

Color FieldReader::color(std::string_view key, Color fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (v->is_string()) {
    auto c = Color::FromHtml(v->get<std::string>());
    if (!c) return bad(key), fallback;
    return *c;
  }
  // Alpha starts at 1, not at the fallback's alpha, so three numbers give an opaque colour, just
  // as six hex digits do.
  float f[4] = {fallback.r, fallback.g, fallback.b, 1.0f};
  if (!readFloats(*v, f, 3, 4)) return bad(key), fallback;
  return {f[0], f[1], f[2], f[3]};
}

GameObject* FieldReader::node(std::string_view key) const {
  const Json* v = find(key);
  // An explicit null means no node and is not logged, unlike a path that finds nothing.
  if (!v || v->is_null()) return nullptr;
  if (!v->is_string() || !root_) return bad(key), nullptr;
  GameObject* g = root_->Find(v->get<std::string>());
  if (!g) log::warning(file(), ": template node not found: ", v->get<std::string>(), " (field ", key, ")");
  return g;
}

FieldReader FieldReader::child(std::string_view key) const {
  const Json* v = find(key);
  // Only a value of the wrong type is logged, but an absent key also yields an empty reader, so
  // callers can read from the result without a check.
  if (v && !v->is_object()) bad(key);
  return FieldReader(v && v->is_object() ? *v : emptyObject(), root_, resources_, source_);
}

}  // namespace engine
