/*
 * Builds trees of game objects in two ways: from a parsed JSON document, and by copying a live
 * object. Both work in two passes inside a Scene::AwakeBatch. The first creates the objects and
 * attaches their components; the second reads component fields or redirects references, once every
 * object they could name exists. Closing the outermost batch then delivers Awake and OnEnable, so
 * callbacks see finished data.
 */
#include "engine/core/Template.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Points into the template's document, so the entries are good only while that document stays
// alive and unchanged.
struct PendingFields {
  Component* component;
  const Json* fields;
  GameObject* ownTransformOf = nullptr;  // the node's transform, whichever kind it ends up
  // Resolved as late as the field pass, since a later component entry may replace the transform:
  // for "Transform" followed by a registered kind, the first entry's fields go to the replacement.
  Component* target() const { return ownTransformOf ? ownTransformOf->transform() : component; }
};

// The parts of a node read while the tree is built; fields of components wait in pending.
class Builder {
 public:
  Builder(Scene& scene, Resources* resources, std::string_view source)
      : scene_(scene), resources_(resources), source_(source) {}

  std::vector<PendingFields> pending;

  // Works depth-first and queues fields in the order they will be read: a node's components, then
  // its "transform", then its children.
  GameObject* build(const Json& node, GameObject* parent) {
    FieldReader f(node, nullptr, resources_, source_);
    std::string name = f.text("name", "GameObject");
    GameObject* go = scene_.CreateObject(name, parent);
    // Read before the children are built: CreateObject copies the parent's layer, so a child
    // without "layer" inherits this one.
    readLayer(f, go);
    if (const Json* list = array(f, "components"))
      for (const Json& cj : *list) addComponent(f, cj, go);
    // After the components: one of them may have been the node's kind of transform.
    if (f.has("transform")) {
      if (node["transform"].is_object())
        pending.push_back({nullptr, &node["transform"], go});
      else
        f.bad("transform");
    }
    if (const Json* list = array(f, "children"))
      for (const Json& child : *list) {
        if (child.is_object())
          build(child, go);
        else
          f.bad("children");
      }
    // Without the key the state stays as it is. Components on an inactive object get no Awake when
    // the batch closes.
    go->SetActive(f.boolean("active", go->activeSelf()));
    return go;
  }

 private:
  // Null stands for both a missing key and a value of the wrong kind; only the latter is reported.
  const Json* array(const FieldReader& f, std::string_view key) {
    if (!f.has(key)) return nullptr;
    const Json& v = f.json()[std::string(key)];
    if (v.is_array()) return &v;
    f.bad(key);
    return nullptr;
  }

  void readLayer(const FieldReader& f, GameObject* go) {
    if (!f.has("layer")) return;
    const Json& v = f.json()["layer"];
    // Takes a layer name or an integer from 0 to Layers::Count - 1; anything else leaves the
    // inherited layer. The range is tested in 64 bits before narrowing, so 4294967296 is refused
    // rather than wrapped to 0.
    if (v.is_string()) {
      int l = Layers::NameToLayer(v.get<std::string>());
      if (l >= 0)
        go->layer = l;
      else
        f.unknown("layer", v.get<std::string>());
    } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < Layers::Count) {
      go->layer = v.get<int>();
    } else {
      f.bad("layer");
    }
  }

  // An unusable entry is dropped alone; the object and its other components are still built.
  void addComponent(const FieldReader& node, const Json& cj, GameObject* go) {
    if (!cj.is_object()) return node.bad("components");
    FieldReader f = node.with(cj);
    if (f.has("type") && !cj["type"].is_string()) return f.bad("type");
    std::string type = f.text("type");
    if (type == "Transform") {  // the object's own transform, not a second one
      pending.push_back({nullptr, &cj, go});
      return;
    }
    std::unique_ptr<Component> c = scene_.registry().create(type);
    if (!c) return log::item(LogItem::TemplateUnknownComponent, type, " on ", go->name(), " in ", file());
    if (auto* t = dynamic_cast<Transform*>(c.get())) {  // a registered kind of transform
      // Ownership passes from the Component pointer to a Transform one, as SetTransform takes that
      // type.
      c.release();
      go->SetTransform(std::unique_ptr<Transform>(t));
      pending.push_back({go->transform(), &cj});
      return;
    }
    // A disabled component still gets Awake when the batch closes, but not OnEnable.
    c->setEnabled(f.boolean("enabled", c->enabled()));
    Component* raw = go->AddComponent(std::move(c));
    pending.push_back({raw, &cj});
  }

  std::string_view file() const { return source_.empty() ? std::string_view("(document)") : source_; }

  Scene& scene_;
  Resources* resources_;
  std::string_view source_;
};

// A component's reader that still throws on a document it did not expect is one log line,
// not the end of the program.
void readFields(Component& c, const FieldReader& f) {
  // Nothing is rolled back: fields set before the throw stay set, and the caller goes on to the
  // next entry.
  try {
    c.readFields(f);
  } catch (const std::exception& e) {
    log::item(LogItem::TemplateBadField, f.source().empty() ? "(document)" : f.source(), " on ",
              c.gameObject()->name(), ": ", e.what());
  }
}

void resetLocal(GameObject* go) {
  go->transform()->localPosition = Vector3::zero();
  go->transform()->localRotation = Quaternion::identity();
  go->transform()->localScale = Vector3::one();
}

}  // namespace

// Returns null for malformed text and for a root that is not an object, such as an array; parsing
// is told not to throw.
std::shared_ptr<Template> Template::load(const ResourceFile& f, Resources& resources) {
  Json doc = Json::parse(f.text(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  return std::make_shared<Template>(std::move(doc), &resources, f.path);
}

GameObject* Template::Instantiate(Scene& scene, GameObject* parent, InstantiateLocal local) const {
  GameObject* root = nullptr;
  {
    // The inner block ends the batch before the return, so the caller gets a root whose callbacks
    // have run, unless an outer batch is still open.
    Scene::AwakeBatch batch(scene);
    Builder builder(scene, resources_, source_);
    root = builder.build(doc_, parent);
    root->setName(root->name() + "(Clone)");
    // Each reader gets the root of the new tree, not the component's own object.
    for (const PendingFields& p : builder.pending)
      readFields(*p.target(), FieldReader(*p.fields, root, resources_, source_));
    // Comes after the field pass, or the document's own root transform would overwrite the reset.
    if (local == InstantiateLocal::Reset) resetLocal(root);
  }
  return root;
}

GameObject* CloneMap::map(const GameObject* g) const {
  auto it = objects.find(g);
  return it == objects.end() ? const_cast<GameObject*>(g) : it->second;
}

// Whatever was not copied maps to itself: null stays null, and a reference to something outside
// the tree, or to a component that could not be cloned, keeps its target.
Component* CloneMap::map(const Component* c) const {
  auto it = components.find(c);
  return it == components.end() ? const_cast<Component*>(c) : it->second;
}

namespace {

GameObject* copyTree(const GameObject& src, GameObject* parent, CloneMap& map) {
  Scene& scene = src.scene();
  GameObject* go = scene.CreateObject(src.name(), parent);
  map.objects[&src] = go;
  // Needed because CreateObject gave the copy its parent's layer, or the default for a root.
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
  // Tests the copy's transform, not the source's, so values are also carried over when a special
  // kind could not be cloned and the plain one remained.
  if (typeid(*t) == typeid(Transform)) {
    t->localPosition = src.transform()->localPosition;
    t->localRotation = src.transform()->localRotation;
    t->localScale = src.transform()->localScale;
  }
  map.components[src.transform()] = t;
  for (const auto& c : src.components()) {
    // The transform is already handled above; destroyed components stay listed until the end of
    // the frame and must not be revived.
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
    // Waits for the whole tree, since a component may refer to a sibling copied after it.
    for (auto& [from, to] : map.components) to->remapReferences(map);
    if (local == InstantiateLocal::Reset) resetLocal(root);
  }
  return root;
}

}  // namespace engine
