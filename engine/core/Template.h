#pragma once
// Object-tree templates (layouts, effects, decorations) and copies of live objects.
//
// A template document:
//   { "name": "Popup", "active": true, "layer": "UI",
//     "transform": { "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "Spinner", "enabled": true, "speed": 90, "target": "panel/icon" } ],
//     "children": [ { "name": "panel", ... } ] }
// Component types come from the scene's ComponentRegistry; their fields are read after the
// whole tree exists, so node fields can name any node by path from the root. Awake and
// OnEnable run once everything is read. A field of the wrong type or an unknown name is one
// log line naming the file and the field, and the default stays: loading never stops.
//
//   auto t = resources.load<Template>("ui/prefab/popup");
//   GameObject* popup = t->Instantiate(scene, uiRoot);                    // "Popup(Clone)"
//   GameObject* copy = Instantiate(*popup, parent, InstantiateLocal::Reset); // a live copy

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"

namespace engine {

class GameObject;
class Component;
class Scene;

enum class InstantiateLocal { Keep, Reset };

class Template {
 public:
  static constexpr std::string_view kKind = "template";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<Template> load(const ResourceFile& f, Resources& resources);

  // source names the document in log lines (its resource path when loaded).
  Template(Json document, Resources* resources, std::string source = {})
      : doc_(std::move(document)), resources_(resources), source_(std::move(source)) {}

  const Json& document() const { return doc_; }
  const std::string& source() const { return source_; }
  // A deep copy under parent (or as a root), named after the template plus "(Clone)".
  GameObject* Instantiate(Scene& scene, GameObject* parent = nullptr,
                          InstantiateLocal local = InstantiateLocal::Keep) const;

 private:
  Json doc_;
  Resources* resources_;
  std::string source_;
};

// Maps originals to their copies while a live object is copied.
struct CloneMap {
  std::map<const GameObject*, GameObject*> objects;
  std::map<const Component*, Component*> components;
  GameObject* map(const GameObject* g) const;
  Component* map(const Component* c) const;
};

// A deep copy of a live object. Components copy through clone(); one without it is logged and
// left out. Calls remapReferences on each copy so references inside the subtree follow.
GameObject* Instantiate(GameObject& original, GameObject* parent = nullptr,
                        InstantiateLocal local = InstantiateLocal::Keep);

}  // namespace engine
