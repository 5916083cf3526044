#include "engine/core/Template.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

struct PendingFields {
  Component* component;
  const Json* fields;
  GameObject* ownTransformOf = nullptr;  // the node's transform, whichever kind it ends up
  Component* target() const { return ownTransformOf ? ownTransformOf->transform() : component; }
};

GameObject* build(Scene& scene, const Json& node, GameObject* parent, std::vector<PendingFields>& pending) {
  std::string name = node.is_object() ? node.value("name", std::string("GameObject")) : "GameObject";
  GameObject* go = scene.CreateObject(name, parent);
  if (!node.is_object()) return go;
  if (auto it = node.find("layer"); it != node.end()) {
    if (it->is_string()) {
      int l = Layers::NameToLayer(it->get<std::string>());
      if (l >= 0) go->layer = l;
    } else if (it->is_number_integer()) {
      go->layer = std::clamp(it->get<int>(), 0, Layers::Count - 1);
    }
  }
  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (const Json& cj : *it) {
      std::string type = cj.is_object() ? cj.value("type", std::string()) : std::string();
      if (type == "Transform") {  // the object's own transform, not a second one
        pending.push_back({nullptr, &cj, go});
        continue;
      }
      std::unique_ptr<Component> c = scene.registry().create(type);
      if (!c) {
        log::item(LogItem::TemplateUnknownComponent, type, " on ", name);
        continue;
      }
      if (auto* t = dynamic_cast<Transform*>(c.get())) {  // a registered kind of transform
        c.release();
        go->SetTransform(std::unique_ptr<Transform>(t));
        pending.push_back({go->transform(), &cj});
        continue;
      }
      if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->setEnabled(cj["enabled"].get<bool>());
      Component* raw = go->AddComponent(std::move(c));
      pending.push_back({raw, &cj});
    }
  }
  // After the components: one of them may have been the node's kind of transform.
  if (auto it = node.find("transform"); it != node.end()) pending.push_back({nullptr, &*it, go});
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const Json& child : *it) build(scene, child, go, pending);
  if (node.contains("active") && node["active"].is_boolean()) go->SetActive(node["active"].get<bool>());
  return go;
}

void resetLocal(GameObject* go) {
  go->transform()->localPosition = Vector3::zero();
  go->transform()->localRotation = Quaternion::identity();
  go->transform()->localScale = Vector3::one();
}

}  // namespace

std::shared_ptr<Template> Template::load(const ResourceFile& f, Resources& resources) {
  Json doc = Json::parse(f.text(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  return std::make_shared<Template>(std::move(doc), &resources);
}

GameObject* Template::Instantiate(Scene& scene, GameObject* parent, InstantiateLocal local) const {
  GameObject* root = nullptr;
  {
    Scene::AwakeBatch batch(scene);
    std::vector<PendingFields> pending;
    root = build(scene, doc_, parent, pending);
    root->setName(root->name() + "(Clone)");
    for (const PendingFields& p : pending) p.target()->readFields(FieldReader(*p.fields, root, resources_));
    if (local == InstantiateLocal::Reset) resetLocal(root);
  }
  return root;
}

GameObject* CloneMap::map(const GameObject* g) const {
  auto it = objects.find(g);
  return it == objects.end() ? const_cast<GameObject*>(g) : it->second;
}

Component* CloneMap::map(const Component* c) const {
  auto it = components.find(c);
  return it == components.end() ? const_cast<Component*>(c) : it->second;
}

namespace {

GameObject* copyTree(const GameObject& src, GameObject* parent, CloneMap& map) {
  Scene& scene = src.scene();
  GameObject* go = scene.CreateObject(src.name(), parent);
  map.objects[&src] = go;
  go->layer = src.layer;
  // A kind of transform (a UI rectangle) is copied whole; a plain one by its values.
  Transform* t = go->transform();
  const Transform& srcTransform = *src.transform();
  if (typeid(srcTransform) != typeid(Transform)) {
    std::unique_ptr<Component> copy = src.transform()->clone();
    if (auto* ct = dynamic_cast<Transform*>(copy.get())) {
      copy.release();
      t = go->SetTransform(std::unique_ptr<Transform>(ct));
    }
  }
  if (typeid(*t) == typeid(Transform)) {
    t->localPosition = src.transform()->localPosition;
    t->localRotation = src.transform()->localRotation;
    t->localScale = src.transform()->localScale;
  }
  map.components[src.transform()] = t;
  for (const auto& c : src.components()) {
    if (c.get() == src.transform() || c->isDestroyed()) continue;
    std::unique_ptr<Component> copy = c->clone();
    if (!copy) {
      log::warning("Instantiate: a component of ", src.name(), " cannot be copied");
      continue;
    }
    map.components[c.get()] = go->AddComponent(std::move(copy));
  }
  for (const auto& ch : src.children())
    if (!ch->isDestroyed()) copyTree(*ch, go, map);
  go->SetActive(src.activeSelf());
  return go;
}

}  // namespace

GameObject* Instantiate(GameObject& original, GameObject* parent, InstantiateLocal local) {
  Scene& scene = original.scene();
  GameObject* root = nullptr;
  {
    Scene::AwakeBatch batch(scene);
    CloneMap map;
    // Copied as a root first: copying under the original itself must not walk its own copy.
    root = copyTree(original, nullptr, map);
    root->setName(original.name() + "(Clone)");
    if (parent) root->SetParent(parent, false);
    for (auto& [from, to] : map.components) to->remapReferences(map);
    if (local == InstantiateLocal::Reset) resetLocal(root);
  }
  return root;
}

}  // namespace engine
