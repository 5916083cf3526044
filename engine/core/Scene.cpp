#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(Clock& clock)
    : ownServices_(std::make_unique<Services>()), services_(ownServices_.get()), clock_(clock) {}

Scene::Scene(Clock& clock, Services& services) : services_(&services), clock_(clock) {}

namespace {

// The timers wait in a heap with the earliest (time, order) on top, so a frame looks only at
// the due ones; those of a destroyed owner stay until their time and are skipped then. The
// heap's order: true when a is due after b.
constexpr auto laterTimer = [](const auto& a, const auto& b) { return a.at != b.at ? a.at > b.at : a.seq > b.seq; };

void destroyFramesBelow(GameObject* g) {
  for (const auto& c : g->components()) c->destroyRoutineFrames();
  for (const auto& ch : g->children()) destroyFramesBelow(ch.get());
}

}  // namespace

Scene::~Scene() {
  for (auto& r : roots_) destroyFramesBelow(r.get());
  // Objects go in reverse creation order; no callbacks run during teardown.
  while (!roots_.empty()) roots_.pop_back();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  ENGINE_ASSERT_MAIN_THREAD();
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* go = owned.get();
  go->parent_ = parent;
  go->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  if (parent)
    parent->children_.push_back(std::move(owned));
  else
    roots_.push_back(std::move(owned));
  if (parent) go->layer = parent->layer;
  // Under a dying parent it is dying too, and is freed with it.
  if (parent && parent->isDestroyed()) go->markSubtreeDestroyed();
  return go;
}

std::unique_ptr<GameObject> Scene::detach(GameObject* object) {
  if (object->parent_) return object->parent_->detachChild(object);
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::Destroy(GameObject* object) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (!object || object->isDestroyed()) return;
  object->markSubtreeDestroyed();
  destroyObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (!component || component->isDestroyed() || !component->gameObject()) return;
  if (component == component->gameObject()->transform()) {
    log::error("a transform cannot be destroyed on its own: destroy its object");
    return;
  }
  component->markDestroyed();
  destroyComponents_.push_back(component);
}

void Scene::Destroy(GameObject* object, float seconds) {
  if (!object) return;
  Handle<GameObject> target(object);
  addTimer(nullptr, clock_.time() + seconds, [this, target] {
    if (GameObject* g = target.get()) Destroy(g);
  });
}

GameObject* Scene::FindByName(std::string_view name) const {
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeInHierarchy() || g->isDestroyed()) continue;
    if (g->name() == name) return g;
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

int Scene::addHook(FrameStage stage, std::function<void()> fn) {
  int id = nextHookId_++;
  hooks_.push_back(Hook{id, stage, std::make_shared<std::function<void()>>(std::move(fn))});
  return id;
}

void Scene::removeHook(int id) {
  std::erase_if(hooks_, [&](const Hook& h) { return h.id == id; });
}

Scene::AwakeBatch::AwakeBatch(Scene& scene) : scene_(scene) { ++scene_.awakeBatchDepth_; }

Scene::AwakeBatch::~AwakeBatch() {
  if (--scene_.awakeBatchDepth_ > 0) return;
  std::vector<Component*> pending;
  pending.swap(scene_.pendingAwake_);
  for (Component* c : pending)
    if (!c->isDestroyed()) scene_.activate(c);
}

// ---- lifecycle ----

void Scene::componentAttached(Component* c) {
  if (awakeBatchDepth_ > 0) {
    pendingAwake_.push_back(c);
    return;
  }
  activate(c);
}

void Scene::activate(Component* c) {
  if (c->isDestroyed() || c->gameObject_->isDestroyed() || !c->gameObject_->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (c->isDestroyed() || !c->gameObject_->activeInHierarchy()) return;
  }
  if (!c->enabled_ || c->enableDelivered_) return;
  c->enableDelivered_ = true;
  if (c->wantsFrameCalls()) {
    if (!c->onUpdateList_) {
      c->onUpdateList_ = true;
      updateList_.push_back(c);
    }
    if (!c->started_) startList_.push_back(c);
  }
  c->OnEnable();
}

void Scene::deactivate(Component* c, bool objectWentInactive) {
  // A deactivated object's routines end, as the game expects of hidden screens.
  if (objectWentInactive) c->StopAllRoutines();
  if (!c->enableDelivered_) return;
  c->enableDelivered_ = false;
  c->OnDisable();
}

void Scene::registerRoutineOwner(Component* c) { routineOwners_.push_back(c); }

void Scene::addTimer(Component* owner, double at, std::function<void()> fn) {
  Timer t;
  if (owner) {
    t.owner = Handle<Component>(owner);
    t.hasOwner = true;
  }
  t.at = at;
  t.seq = timerSeq_++;
  t.fn = std::move(fn);
  timers_.push_back(std::move(t));
  std::push_heap(timers_.begin(), timers_.end(), laterTimer);
}

void Scene::cancelTimers(const Component* owner) {
  const auto mine = [&](const Timer& t) { return t.hasOwner && t.owner.get() == owner; };
  if (std::erase_if(timers_, mine) > 0) std::make_heap(timers_.begin(), timers_.end(), laterTimer);
  for (Timer& t : dueTimers_)
    if (mine(t)) t.fn = nullptr;
}

bool Scene::hasTimers(const Component* owner) const {
  auto mine = [&](const Timer& t) { return t.hasOwner && t.fn && t.owner.get() == owner; };
  return std::any_of(timers_.begin(), timers_.end(), mine) ||
         std::any_of(dueTimers_.begin(), dueTimers_.end(), mine);
}

// ---- the frame ----

void Scene::frame() {
  ENGINE_ASSERT_MAIN_THREAD();
  runHooks(FrameStage::Input);
  runStarts();
  runUpdates();
  runRoutines(false);
  runTimers();
  runLateUpdates();
  runHooks(FrameStage::BeforeRender);
  runHooks(FrameStage::Render);
  runRoutines(true);
  flushDestroys();
  runHooks(FrameStage::AfterDestroy);
}

void Scene::runHooks(FrameStage stage) {
  // Hooks may add or remove hooks: run the ones present now, by id. The id list is taken
  // out of its member while in use, so a hook that runs a stage itself gets a list of its own.
  std::vector<int> ids = std::move(hookIds_);
  ids.clear();
  for (const Hook& h : hooks_)
    if (h.stage == stage) ids.push_back(h.id);
  for (int id : ids) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; });
    if (it == hooks_.end()) continue;
    std::shared_ptr<std::function<void()>> fn = it->fn;
    (*fn)();
  }
  hookIds_ = std::move(ids);
}

void Scene::runStarts() {
  // The due list and the start list trade buffers, so neither allocates once warmed up.
  std::vector<Component*> due = std::move(startsDue_);
  due.clear();
  due.swap(startList_);
  for (Component* c : due) {
    if (c->isDestroyed() || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      // Not enabled now: it starts when it is enabled again.
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  due.clear();
  startsDue_ = std::move(due);
}

void Scene::runUpdates() {
  size_t n = updateList_.size();  // components enabled during Update wait for their Start
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->started_ && c->enableDelivered_ && !c->isDestroyed()) c->Update();
  }
}

void Scene::runLateUpdates() {
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->started_ && c->enableDelivered_ && !c->isDestroyed()) c->LateUpdate();
  }
}

namespace {

bool waitOver(const Routine::promise_type& p, const Clock& clock, bool endOfFrame) {
  switch (p.wait) {
    case WaitKind::NextFrame: return !endOfFrame && clock.frameCount() > p.frame;
    case WaitKind::EndOfFrame: return endOfFrame && clock.frameCount() >= p.frame;
    case WaitKind::Scaled: return !endOfFrame && clock.time() >= p.until;
    case WaitKind::Realtime: return !endOfFrame && clock.realtimeSinceStartup() >= p.until;
    case WaitKind::None: return !endOfFrame;
    case WaitKind::Child: return false;
  }
  return false;
}

Routine::handle_type innermost(Routine::handle_type h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

}  // namespace

void Scene::runRoutines(bool endOfFrame) {
  // Snapshot every owner's routines first, so a routine started during this pass waits for
  // the next one whatever the order of owners.
  std::vector<DueRoutine> due = std::move(routinesDue_);
  due.clear();
  for (Component* c : routineOwners_) {
    if (c->isDestroyed()) continue;
    for (const RoutineSlot& s : c->routines_)
      if (!s.stopped) due.push_back({Handle<Component>(c), s.id});
  }
  auto slotLive = [](Component* c, uint32_t id) {
    auto it = std::find_if(c->routines_.begin(), c->routines_.end(),
                           [&](const RoutineSlot& s) { return s.id == id; });
    return it != c->routines_.end() && !it->stopped ? it->handle : Routine::handle_type{};
  };
  auto mayRun = [](Component* c) { return c && c->gameObject_->activeInHierarchy(); };
  for (const DueRoutine& d : due) {
    Component* c = d.owner.get();
    if (!mayRun(c)) continue;
    Routine::handle_type root = slotLive(c, d.id);
    if (!root) continue;
    Routine::handle_type h = innermost(root);
    if (h.done() || !waitOver(h.promise(), clock_, endOfFrame)) continue;
    h.promise().wait = WaitKind::None;
    h.resume();
    // A finished child hands control back to its parent at once, unless the chain was
    // stopped (or its owner hidden or destroyed) meanwhile.
    while (h.done() && h.promise().parent) {
      if (!mayRun(d.owner.get()) || !slotLive(c, d.id)) break;
      Routine::handle_type parent = h.promise().parent;
      parent.promise().child = {};
      parent.promise().wait = WaitKind::None;
      parent.resume();
      h = parent;
    }
    if (d.owner.get() && root.done()) c->StopRoutine(RoutineHandle(c, d.id));
  }
  // Free what finished or was stopped; nothing is running now. A frame's destructors may
  // start routines, so take the frames out of the lists before destroying them.
  due.clear();
  routinesDue_ = std::move(due);
  std::vector<Routine::handle_type> ended = std::move(routinesEnded_);
  for (size_t i = 0; i < routineOwners_.size(); ++i) {
    Component* c = routineOwners_[i];
    if (c->isDestroyed()) continue;
    ended.clear();
    for (RoutineSlot& s : c->routines_)
      if (s.stopped && s.handle) {
        ended.push_back(s.handle);
        s.handle = {};
      }
    std::erase_if(c->routines_, [](const RoutineSlot& s) { return !s.handle; });
    for (Routine::handle_type h : ended) h.destroy();
  }
  ended.clear();
  routinesEnded_ = std::move(ended);
}

void Scene::runTimers() {
  double now = clock_.time();
  dueTimers_.clear();
  // Taken off the heap in (time, order) order: a busy stage has thousands waiting, of which
  // a frame runs a few.
  while (!timers_.empty() && timers_.front().at <= now) {
    std::pop_heap(timers_.begin(), timers_.end(), laterTimer);
    dueTimers_.push_back(std::move(timers_.back()));
    timers_.pop_back();
  }
  // By index: a callback may cancel (clear) later entries; nothing is added to this list.
  for (size_t i = 0; i < dueTimers_.size(); ++i) {
    if (!dueTimers_[i].fn || (dueTimers_[i].hasOwner && dueTimers_[i].owner.gone())) continue;
    auto fn = std::move(dueTimers_[i].fn);
    dueTimers_[i].fn = nullptr;
    fn();
  }
  dueTimers_.clear();
}

void Scene::destroyCallbacks(Component* c) {
  if (c->enableDelivered_) {
    c->enableDelivered_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->awoken_ = false;  // OnDestroy runs once
  // Frames go now, while the component is still whole: their locals may touch it.
  c->destroyRoutineFrames();
}

void Scene::destroyCallbacks(GameObject* object) {
  for (size_t i = 0; i < object->components_.size(); ++i) destroyCallbacks(object->components_[i].get());
  // Callbacks may move children out: walk a snapshot, and only those still ours. The snapshot
  // is a stretch of a working list kept by the scene (deeper levels stack theirs after it, read
  // by index as the list may grow), so a frame that destroys allocates nothing for it.
  std::vector<GameObject*>& walk = destroyWalk_;
  const size_t from = walk.size();
  for (auto& ch : object->children_) walk.push_back(ch.get());
  const size_t to = walk.size();
  for (size_t i = from; i < to; ++i)
    if (GameObject* k = walk[i]; k->parent_ == object) destroyCallbacks(k);
  walk.resize(from);
}

void Scene::flushDestroys() {
  if (destroyObjects_.empty() && destroyComponents_.empty()) return;
  // The working lists trade buffers with the members, so a frame that destroys allocates
  // nothing for them once warmed up. OnDestroy may destroy more; a few rounds settle it, and
  // a runaway chain is cut off.
  std::vector<GameObject*> objects = std::move(flushObjects_);
  std::vector<Component*> components = std::move(flushComponents_);
  std::vector<std::unique_ptr<GameObject>> doomed = std::move(flushDoomed_);
  std::vector<GameObject*> parents = std::move(flushParents_);
  for (int round = 0; round < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    objects.clear();
    components.clear();
    objects.swap(destroyObjects_);
    components.swap(destroyComponents_);

    for (GameObject* g : objects) destroyCallbacks(g);
    for (Component* c : components)
      if (!c->gameObject_->isDestroyed()) destroyCallbacks(c);

    // Forget every marked component before its memory goes.
    auto marked = [](Component* c) { return c->isDestroyed(); };
    std::erase_if(updateList_, marked);
    std::erase_if(startList_, marked);
    std::erase_if(routineOwners_, marked);
    std::erase_if(pendingAwake_, marked);
    // Timers of a destroyed owner stay in the heap and are skipped when due.

    for (Component* c : components) {
      GameObject* g = c->gameObject_;
      if (g->isDestroyed()) continue;  // goes with its object
      if (c->renderRole() != RenderRole::None) g->addRenderParts(-1);
      std::erase_if(g->components_, [&](const auto& p) { return p.get() == c; });
    }
    // Free the topmost marked objects (their subtrees go with them), compacting each
    // affected child list once rather than once per object.
    doomed.clear();
    // An object marked by this round's callbacks waits for the next round, which runs its
    // own callbacks first; only then may its memory go.
    auto extract = [&](std::vector<std::unique_ptr<GameObject>>& list) {
      for (auto& p : list)
        if (p && p->isDestroyed() &&
            std::find(destroyObjects_.begin(), destroyObjects_.end(), p.get()) == destroyObjects_.end())
          doomed.push_back(std::move(p));
      std::erase_if(list, [](const auto& p) { return !p; });
    };
    bool rootsTouched = false;
    parents.clear();
    for (GameObject* g : objects) {
      if (!g->parent_)
        rootsTouched = true;
      else if (!g->parent_->isDestroyed())
        parents.push_back(g->parent_);
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    if (rootsTouched) extract(roots_);
    for (GameObject* p : parents) extract(p->children_);
    for (auto& d : doomed) {
      if (d->parent_) d->parent_->addRenderParts(-d->renderPartsBelow_);
      d->parent_ = nullptr;
    }
    doomed.clear();
  }
  if (!destroyObjects_.empty() || !destroyComponents_.empty())
    log::error("destroys keep causing destroys; the rest waits for the next frame");
  objects.clear();
  components.clear();
  parents.clear();
  flushObjects_ = std::move(objects);
  flushComponents_ = std::move(components);
  flushDoomed_ = std::move(doomed);
  flushParents_ = std::move(parents);
}

}  // namespace engine
