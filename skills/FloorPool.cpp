/*
 * Lends out copies of one effect template and takes them back. The object pool holds the idle ones
 * and switches them on and off through its callbacks, while out_ records what is lent, so Return
 * can refuse anything else. Awake builds the pool, so Take gives nothing before it has run.
 */
#include "skills/FloorPool.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

FloorPool::~FloorPool() {
  // The scene owns the objects and is tearing them down itself.
  destroyIdle_ = false;
  // destroyIdle_ has to be off by now, because the pool's onDestroy callback reads it.
  pool_.reset();
}

FloorPool* FloorPool::of(engine::Scene& scene, engine::Resources* resources) {
  if (FloorPool* pool = scene.services().get<FloorPool>()) return pool;
  engine::GameObject* holder = scene.CreateObject("FloorPool");
  return holder->AddComponent<FloorPool>(resources);
}

void FloorPool::Awake() {
  if (!scene().services().get<FloorPool>()) scene().services().set<FloorPool>(this);
  pool_ = std::make_unique<engine::ObjectPool<Item>>(engine::ObjectPool<Item>::Desc{
      .create = [this] { return make(); },
      .onTake = [](Item& h) {
        if (engine::GameObject* g = h.get()) g->SetActive(true);
      },
      .onReturn = [](Item& h) {
        if (engine::GameObject* g = h.get()) g->SetActive(false);
      },
      .onDestroy = [this](Item& h) {
        if (engine::GameObject* g = h.get(); g && destroyIdle_) g->scene().Destroy(g);
      },
      .alive = [](const Item& h) { return !h.gone(); },
      .initialCapacity = kInitialCapacity,
      .maxIdle = kMaxIdle,
  });
}

void FloorPool::OnDestroy() {
  // Only the registered pool empties the slot; a second FloorPool in the scene leaves the first
  // one findable.
  if (scene().services().get<FloorPool>() == this) scene().services().set<FloorPool>(nullptr);
  if (pool_) pool_->Clear();
  out_.clear();
}

FloorPool::Item FloorPool::make() {
  if (!looked_) {
    // Set before the load, so a failed load is neither retried nor logged again on later calls.
    looked_ = true;
    if (resources_) template_ = resources_->load<engine::Template>(std::string(kTemplate));
    if (!template_) engine::log::error("FloorPool: no effect template ", kTemplate, "; the pools show nothing");
  }
  if (!template_) return {};
  engine::GameObject* g = template_->Instantiate(scene());
  // Objects made ahead of need stay hidden until onTake activates them.
  g->SetActive(false);
  return Item(g);
}

engine::GameObject* FloorPool::Take() {
  if (!pool_) return nullptr;
  Item item = pool_->Take();
  engine::GameObject* g = item.get();
  if (g) out_.push_back(item);
  return g;
}

bool FloorPool::Return(engine::GameObject* object) {
  // Handles of objects destroyed while out are dropped here, so outCount() may include them until
  // the next Return.
  std::erase_if(out_, [](const Item& h) { return h.gone(); });
  auto it = std::find_if(out_.rbegin(), out_.rend(), [&](const Item& h) { return object && h.get() == object; });
  if (!pool_ || it == out_.rend()) {
    engine::log::item(engine::LogItem::PoolDoubleReturn, kTemplate, " is not out");
    return false;
  }
  // Copied first, because the last entry then overwrites this slot: returning A from [A, B, C]
  // leaves [C, B].
  Item item = *it;
  *it = out_.back();
  out_.pop_back();
  return pool_->Return(item);
}
