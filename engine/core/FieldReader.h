#pragma once
// Reads a component's fields from a template document, with defaults for what is absent
// and a log line, naming the file and the field, for what has the wrong type or an
// unknown name.
//
//   void Spinner::readFields(const FieldReader& f) {
//     speed = f.number("speed", speed);
//     target = f.node("target");          // a path from the template's root, or nullptr
//     mode = f.choice("mode", {{"Loop", Mode::Loop}, {"Once", Mode::Once}}, mode);
//   }

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Json.h"

namespace engine {

class GameObject;
class Resources;

class FieldReader {
 public:
  // source names the file in log lines ("" when the document came from code).
  FieldReader(const Json& fields, GameObject* root, Resources* resources, std::string_view source = {})
      : fields_(fields), root_(root), resources_(resources), source_(source) {}

  bool has(std::string_view key) const;
  float number(std::string_view key, float fallback) const;
  int integer(std::string_view key, int fallback) const;
  bool boolean(std::string_view key, bool fallback) const;
  std::string text(std::string_view key, const std::string& fallback = {}) const;
  Vector2 vector2(std::string_view key, Vector2 fallback) const;
  Vector3 vector3(std::string_view key, Vector3 fallback) const;
  Vector4 vector4(std::string_view key, Vector4 fallback) const;
  // [r, g, b(, a)] or "#RRGGBB(AA)".
  Color color(std::string_view key, Color fallback) const;
  // One of a fixed set of names; a name outside the set is logged and gives the fallback.
  // names is a braced list or a named array of {name, value} pairs.
  template <class E, size_t N>
  E choice(std::string_view key, const std::pair<std::string_view, E> (&names)[N], E fallback) const {
    const Json* v = find(key);
    if (!v) return fallback;
    if (!v->is_string()) return bad(key), fallback;
    const std::string& name = v->get_ref<const std::string&>();
    for (const auto& [n, value] : names)
      if (n == name) return value;
    return unknown(key, name), fallback;
  }
  // A node by path below the template's root ("" is the root); nullptr and a log line if absent.
  GameObject* node(std::string_view key) const;

  const Json& json() const { return fields_; }
  // Nested object as its own reader (same root); an empty one when absent.
  FieldReader child(std::string_view key) const;
  // The same root, resources and file for another object of the document.
  FieldReader with(const Json& fields) const { return FieldReader(fields, root_, resources_, source_); }
  Resources* resources() const { return resources_; }
  GameObject* root() const { return root_; }
  std::string_view source() const { return source_; }

  // The log lines, for fields read by hand from json().
  void bad(std::string_view key, std::string_view why = {}) const;
  void unknown(std::string_view key, std::string_view name) const;

 private:
  const Json* find(std::string_view key) const;
  std::string_view file() const { return source_.empty() ? std::string_view("(document)") : source_; }
  const Json& fields_;
  GameObject* root_;
  Resources* resources_;
  std::string_view source_;
};

}  // namespace engine
