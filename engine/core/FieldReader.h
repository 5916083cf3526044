#pragma once
// Reads a component's fields from a template document, with defaults for what is absent
// and a log line for what has the wrong type.
//
//   void Spinner::readFields(const FieldReader& f) {
//     speed = f.number("speed", speed);
//     target = f.node("target");          // a path from the template's root, or nullptr
//   }

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Json.h"

namespace engine {

class GameObject;
class Resources;

class FieldReader {
 public:
  FieldReader(const Json& fields, GameObject* root, Resources* resources)
      : fields_(fields), root_(root), resources_(resources) {}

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
  // A node by path below the template's root ("" is the root); nullptr and a log line if absent.
  GameObject* node(std::string_view key) const;

  const Json& json() const { return fields_; }
  // Nested object as its own reader (same root); an empty one when absent.
  FieldReader child(std::string_view key) const;
  Resources* resources() const { return resources_; }
  GameObject* root() const { return root_; }

 private:
  const Json* find(std::string_view key) const;
  void bad(std::string_view key) const;
  const Json& fields_;
  GameObject* root_;
  Resources* resources_;
};

}  // namespace engine
