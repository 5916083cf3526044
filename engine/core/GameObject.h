#pragma once
// A node of the scene: a name, a layer, active flags, components, and ordered children.
//
//   GameObject* go = scene.CreateObject("Hero");           // a root
//   GameObject* hand = scene.CreateObject("hand", go);     // a child
//   auto* mover = go->AddComponent<Mover>(speed);          // Awake runs now if active
//   GameObject* label = popup->Find("panel/btn_yes/Label"); // sees inactive nodes too
//   scene.Destroy(go);                                     // gone now, freed at frame end
//
// A parent owns its children; the scene owns the roots.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;

  Scene& scene() const { return *scene_; }
  Transform* transform() const { return transform_; }

  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* child(int index) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Path below this node, "a/b/c"; an empty path is the node itself; inactive nodes count.
  GameObject* Find(std::string_view path) const;
  // True when this is `other` or below it.
  bool IsChildOf(const GameObject* other) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }
  // Replaces the plain transform with a subclass (a UI rect transform), keeping local values.
  template <class T>
  T* ReplaceTransform() {
    auto t = std::make_unique<T>();
    T* raw = t.get();
    replaceTransform(std::move(t), true);
    return raw;
  }
  // Puts in a ready-made transform (from a template or a copy), keeping its own values.
  Transform* SetTransform(std::unique_ptr<Transform> t) {
    Transform* raw = t.get();
    replaceTransform(std::move(t), false);
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->isDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->isDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first pre-order, starting with this object.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then up the parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Cameras, lights and mesh renderers on this object and below it, destroyed ones included
  // until they are freed: the renderer's walk skips a subtree without any.
  int renderPartsBelow() const { return renderPartsBelow_; }

  // Calls a method registered by name on every component of this object that has it.
  // Returns false (and logs once) when none has it.
  bool SendMessage(const std::string& method, const std::string& argument = {});

 private:
  friend class Scene;
  Component* attach(std::unique_ptr<Component> component);
  void replaceTransform(std::unique_ptr<Transform> t, bool keepLocal);
  void refreshActive(bool parentActive);
  void markSubtreeDestroyed();
  std::unique_ptr<GameObject> detachChild(GameObject* child);
  // Adds n to this object's count of render parts and to every parent's.
  void addRenderParts(int n);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (!c->isDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }

  Scene* scene_;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int renderPartsBelow_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
};

}  // namespace engine
