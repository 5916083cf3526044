/*
 * Keeps finished shot visuals per template path and hands them out again in the state they were
 * made in. Take() prefers an idle instance, which restore() resets from the snapshot record() took
 * at creation; without one, make() instantiates the template. GiveBack() switches the object off
 * and queues it, or destroys it when the kind cannot be reused or is full. The idle list only
 * points into the records that made owns, so a record must leave idle before it leaves made.
 */
#include "skills/ShotVisualPool.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"

ShotVisualPool::~ShotVisualPool() {
  // The scene owns the objects and is tearing them down itself.
  destroyObjects_ = false;
  kinds_.clear();
}

ShotVisualPool* ShotVisualPool::of(engine::Scene& scene, engine::Resources* resources) {
  if (ShotVisualPool* pool = scene.services().get<ShotVisualPool>()) return pool;
  // Awake() enters the new pool in the scene's services, where later calls find it; those calls
  // return before their resources argument is used.
  engine::GameObject* holder = scene.CreateObject("ShotVisualPool");
  return holder->AddComponent<ShotVisualPool>(resources);
}

void ShotVisualPool::Awake() {
  if (!scene().services().get<ShotVisualPool>()) scene().services().set<ShotVisualPool>(this);
}

void ShotVisualPool::OnDestroy() {
  // Clears the entry only if it is this pool's, so a second pool in the scene cannot unregister
  // the first.
  if (scene().services().get<ShotVisualPool>() == this) scene().services().set<ShotVisualPool>(nullptr);
  // Out or idle, they all go: no give-back can reach this pool now.
  for (auto& kind : kinds_)
    for (auto& made : kind->made) destroy(*made);
  kinds_.clear();
}

ShotVisualPool::Kind* ShotVisualPool::kindOf(std::string_view path) {
  for (auto& kind : kinds_)
    if (kind->path == path) return kind.get();
  // A new path gets a kind even when no template loads. The null template is kept, so later takes
  // of that path return nullptr without loading again.
  auto kind = std::make_unique<Kind>();
  kind->path = std::string(path);
  if (resources_) kind->tmpl = resources_->load<engine::Template>(kind->path);
  kinds_.push_back(std::move(kind));
  return kinds_.back().get();
}

bool ShotVisualPool::record(Made& made, engine::GameObject& node) {
  engine::Transform* t = node.transform();
  // The node goes in before its children, so nodes.front() is the root, which restore() relies on.
  made.nodes.push_back({engine::Handle<engine::GameObject>(&node), t->localPosition, t->localRotation,
                        t->localScale, node.activeSelf()});
  for (const auto& c : node.components()) {
    engine::Component* part = c.get();
    if (!plainPart(*part)) return false;
    if (typeid(*part) == typeid(engine::ParticleSystem))
      made.particles.emplace_back(static_cast<engine::ParticleSystem*>(part));
  }
  for (const auto& child : node.children())
    if (!record(made, *child)) return false;
  return true;
}

bool ShotVisualPool::plainPart(const engine::Component& part) {
  // Compares exact types, so a class derived from one of these does not count as plain: it could
  // hold state the pool does not record.
  const std::type_info& type = typeid(part);
  return type == typeid(engine::Transform) || type == typeid(engine::ParticleSystem) ||
         type == typeid(engine::ParticleSystemRenderer);
}

bool ShotVisualPool::plainTree(const engine::GameObject& root) {
  for (const auto& c : root.components())
    if (!plainPart(*c)) return false;
  for (const auto& child : root.children())
    if (!plainTree(*child)) return false;
  return true;
}

ShotVisualPool::Made* ShotVisualPool::make(Kind& kind) {
  auto made = std::make_unique<Made>();
  engine::GameObject* g = kind.tmpl->Instantiate(scene());
  made->object = engine::Handle<engine::GameObject>(g);
  // One part that is not plain turns reuse off for the whole kind, and later instances are not
  // recorded. The half-filled snapshot is never read, since GiveBack() does not queue instances of
  // such a kind.
  if (kind.reusable && !record(*made, *g)) kind.reusable = false;
  kind.made.push_back(std::move(made));
  return kind.made.back().get();
}

void ShotVisualPool::restore(Made& made) {
  engine::GameObject* root = made.object.get();
  for (const Node& node : made.nodes) {
    engine::GameObject* g = node.object.get();
    if (!g) continue;
    engine::Transform* t = g->transform();
    t->localPosition = node.position;
    t->localRotation = node.rotation;
    t->localScale = node.scale;
    // The root is left for the end, so that the tree becomes active only once the rest is back in
    // place.
    if (g != root) g->SetActive(node.active);
  }
  for (const auto& h : made.particles)
    if (engine::ParticleSystem* ps = h.get()) ps->Rewind();
  // Where a new instance goes: particle systems are drawn in the order of the roots.
  if (!root->parent() && scene().roots().back().get() != root) root->SetAsLastSibling();
  root->SetActive(made.nodes.front().active);
}

void ShotVisualPool::destroy(Made& made) {
  if (engine::GameObject* g = made.object.get(); g && destroyObjects_) g->scene().Destroy(g);
  made.object.reset();
}

engine::GameObject* ShotVisualPool::Take(std::string_view path) {
  Kind* kind = kindOf(path);
  if (!kind->tmpl) return nullptr;
  while (!kind->idle.empty()) {
    Made* made = kind->idle.back();
    kind->idle.pop_back();
    if (made->object.gone()) continue;  // destroyed while idle (its record goes at a give-back)
    restore(*made);
    made->out = true;
    return made->object.get();
  }
  Made* made = make(*kind);
  made->out = true;
  return made->object.get();
}

std::pair<ShotVisualPool::Kind*, ShotVisualPool::Made*> ShotVisualPool::outRecord(
    const engine::GameObject* object) {
  // Null is turned away first, because a record whose object is gone would compare equal to it.
  if (!object) return {nullptr, nullptr};
  for (auto& kind : kinds_)
    for (auto& made : kind->made)
      if (made->out && made->object.get() == object) return {kind.get(), made.get()};
  return {nullptr, nullptr};
}

bool ShotVisualPool::GiveBack(engine::GameObject* object) {
  auto [kind, made] = outRecord(object);
  if (!made) {
    engine::log::item(engine::LogItem::PoolDoubleReturn, "shot visual ", object ? object->name() : "(none)",
                      " is not out");
    return false;
  }
  // From here on the object counts as given back, so a second GiveBack() of it finds no record and
  // is logged.
  made->out = false;
  if (kind->reusable && kind->idle.size() < kMaxIdle) {
    object->SetActive(false);
    kind->idle.push_back(made);
  } else {
    destroy(*made);
  }
  // Records of objects that are gone (destroyed here, or by others while out or idle) go now.
  std::erase_if(kind->idle, [](const Made* m) { return m->object.gone(); });
  // Idle is swept just before this, because its raw pointers would dangle once these records are
  // freed.
  std::erase_if(kind->made, [](const std::unique_ptr<Made>& m) { return m->object.gone(); });
  return true;
}

size_t ShotVisualPool::idleCount(std::string_view path) const {
  for (const auto& kind : kinds_)
    if (kind->path == path)
      return static_cast<size_t>(std::count_if(kind->idle.begin(), kind->idle.end(),
                                               [](const Made* m) { return !m->object.gone(); }));
  return 0;
}

size_t ShotVisualPool::outCount(std::string_view path) const {
  for (const auto& kind : kinds_)
    if (kind->path == path)
      return static_cast<size_t>(std::count_if(kind->made.begin(), kind->made.end(),
                                               [](const auto& m) { return m->out && !m->object.gone(); }));
  return 0;
}
