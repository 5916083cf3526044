#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : Object(std::move(name)), scene_(&scene) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, then own components, in reverse order of attaching.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !isDestroyed();
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loops: callbacks may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (now)
      scene_->activate(c);
    else
      scene_->deactivate(c, true);
  }
  // Callbacks may move children out: walk a snapshot, and only those still ours. The
  // snapshot is a stretch of the scene's working list (deeper levels stack theirs after it,
  // read by index as the list may grow), so pooled effects going in and out allocate nothing.
  std::vector<GameObject*>& walk = scene_->activeWalk_;
  const size_t from = walk.size();
  for (auto& ch : children_) walk.push_back(ch.get());
  const size_t to = walk.size();
  for (size_t i = from; i < to; ++i)
    if (GameObject* k = walk[i]; k->parent_ == this) k->refreshActive(activeInHierarchy_);
  walk.resize(from);
}

GameObject* GameObject::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index].get();
}

bool GameObject::IsChildOf(const GameObject* other) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == other) return true;
  return false;
}

std::unique_ptr<GameObject> GameObject::detachChild(GameObject* c) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == c; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  addRenderParts(-owned->renderPartsBelow_);
  return owned;
}

void GameObject::addRenderParts(int n) {
  if (n == 0) return;
  for (GameObject* g = this; g; g = g->parent_) g->renderPartsBelow_ += n;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (isDestroyed() || (newParent && newParent->isDestroyed())) {
    log::warning("SetParent: ", name(), " or its new parent is being destroyed; left where it is");
    return;
  }
  if (newParent && newParent->IsChildOf(this)) {
    log::error("SetParent: ", name(), " cannot go under its own descendant ", newParent->name());
    return;
  }
  Vector3 worldPos = transform_->position();
  Quaternion worldRot = transform_->rotation();
  Vector3 worldScale = transform_->lossyScale();
  std::unique_ptr<GameObject> self = scene_->detach(this);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    newParent->addRenderParts(renderPartsBelow_);
  } else
    scene_->roots_.push_back(std::move(self));
  if (worldPositionStays) {
    transform_->setPosition(worldPos);
    transform_->setRotation(worldRot);
    Vector3 ps = newParent ? newParent->transform_->lossyScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    transform_->localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                              safeDiv(worldScale.z, ps.z)};
  }
  refreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int from = GetSiblingIndex();
  if (from < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  std::unique_ptr<GameObject> self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

GameObject* GameObject::Find(std::string_view path) const {
  if (path.empty()) return const_cast<GameObject*>(this);
  // A child's name may itself hold a slash: match whole names against the path's front.
  for (const auto& c : children_) {
    const std::string& n = c->name();
    if (path.size() < n.size() || path.compare(0, n.size(), n) != 0) continue;
    if (path.size() == n.size()) return c.get();
    if (path[n.size()] != '/') continue;
    if (GameObject* found = c->Find(path.substr(n.size() + 1))) return found;
  }
  return nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  if (raw->renderRole() != RenderRole::None) addRenderParts(1);
  // Added to a dying object: it goes with the object and gets no calls.
  if (isDestroyed()) {
    raw->markDestroyed();
    return raw;
  }
  scene_->componentAttached(raw);
  return raw;
}

void GameObject::replaceTransform(std::unique_ptr<Transform> t, bool keepLocal) {
  t->gameObject_ = this;
  if (keepLocal) {
    t->localPosition = transform_->localPosition;
    t->localRotation = transform_->localRotation;
    t->localScale = transform_->localScale;
  }
  transform_ = t.get();
  // The old transform may still be held by code running this frame: destroy it the normal way.
  std::unique_ptr<Component> old = std::move(components_[0]);
  components_[0] = std::move(t);
  old->markDestroyed();
  components_.push_back(std::move(old));
  // On a dying object both go with it; queued on its own, the old one could outlive it.
  if (isDestroyed()) {
    transform_->markDestroyed();
    return;
  }
  scene_->destroyComponents_.push_back(components_.back().get());
}

void GameObject::markSubtreeDestroyed() {
  markDestroyed();
  for (auto& c : components_) c->markDestroyed();
  for (auto& ch : children_) ch->markSubtreeDestroyed();
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
  bool any = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->isDestroyed() && scene_->registry().call(*c, method, argument)) any = true;
  }
  if (!any) log::item(LogItem::MethodUnknown, method, " on ", name());
  return any;
}

}  // namespace engine
