#include "skills/EffectPool.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace {
std::string templatePath(std::string_view filename) {
  std::string path(EffectPool::kFolder);
  path += filename;
  return path;
}
}  // namespace

EffectPool::~EffectPool() {
  // The scene owns the objects and is tearing them down itself.
  destroyIdle_ = false;
  pools_.clear();
}

EffectPool* EffectPool::of(const engine::Scene& scene) { return scene.services().get<EffectPool>(); }

void EffectPool::Awake() {
  if (!scene().services().get<EffectPool>()) {
    scene().services().set<EffectPool>(this);
    registered_ = true;
  }
}

void EffectPool::OnDestroy() {
  if (registered_ && scene().services().get<EffectPool>() == this) scene().services().set<EffectPool>(nullptr);
  registered_ = false;
  for (auto& [name, pool] : pools_) pool->Clear();
  // Objects still out go too: no timed return will come for them now.
  for (auto& [object, loan] : loans_)
    if (engine::GameObject* g = loan.out ? loan.object.get() : nullptr) g->scene().Destroy(g);
  templates_.clear();
  loans_.clear();
}

engine::Resources* EffectPool::resources() {
  if (resources_) return resources_;
  engine::Engine* eng = engine::Engine::of(scene());
  return eng ? &eng->resources : nullptr;
}

const engine::Template* EffectPool::templateFor(std::string_view filename) {
  auto it = templates_.find(filename);
  if (it == templates_.end()) {
    engine::Resources* res = resources();
    it = templates_.emplace(std::string(filename), res ? res->load<engine::Template>(templatePath(filename)) : nullptr)
             .first;
  }
  return it->second.get();
}

EffectPool::Item EffectPool::make(const std::string& filename) {
  const engine::Template* tmpl = templateFor(filename);
  if (!tmpl) return {};
  return Item(tmpl->Instantiate(scene()));
}

EffectPool::Pool& EffectPool::poolFor(std::string_view filename) {
  auto it = pools_.find(filename);
  if (it != pools_.end()) return *it->second;
  std::string name(filename);
  auto pool = std::make_unique<Pool>(Pool::Desc{
      .create = [this, name] { return make(name); },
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
      // Nothing is made ahead: most names are asked for a few times a stage.
      .initialCapacity = 0,
      .maxIdle = kMaxIdle,
  });
  return *pools_.emplace(std::move(name), std::move(pool)).first->second;
}

engine::GameObject* EffectPool::GetPrefab(std::string_view filename, float destorytime) {
  Pool& pool = poolFor(filename);
  if (!templateFor(filename)) {
    engine::log::error("Not Found Prefab:", filename);
    return nullptr;
  }
  Item item = pool.Take();
  engine::GameObject* object = item.get();
  if (!object) {
    engine::log::error("Not Found Prefab:", filename);
    return nullptr;
  }
  uint64_t serial = nextSerial_++;
  // Loans of objects destroyed while out are dropped now and then, not one by one.
  if ((serial & 255) == 0) std::erase_if(loans_, [](const auto& e) { return e.second.object.get() != e.first; });
  Loan& loan = loans_[object];
  if (loan.name != filename) loan.name = filename;
  loan.serial = serial;
  loan.object = item;
  loan.out = true;
  if (destorytime > 0.0f) DestroyPrefab(filename, object, destorytime);
  return object;
}

const EffectPool::Loan* EffectPool::loanOf(const engine::GameObject* object) const {
  auto it = loans_.find(object);
  if (it == loans_.end() || !it->second.out || it->second.object.get() != object) return nullptr;
  return &it->second;
}

bool EffectPool::Return(std::string_view filename, engine::GameObject* object) {
  if (!object) return false;
  const Loan* loan = loanOf(object);
  auto pool = pools_.find(filename);
  if (!loan || loan->name != filename || pool == pools_.end()) {
    engine::log::item(engine::LogItem::PoolDoubleReturn, filename, " (", object->name(), ") is not out");
    return false;
  }
  Loan& given = loans_.find(object)->second;
  given.out = false;
  return pool->second->Return(given.object);
}

void EffectPool::DestroyPrefab(std::string_view filename, engine::GameObject* object, float waittime) {
  const Loan* loan = loanOf(object);
  if (!loan) {
    engine::log::item(engine::LogItem::PoolDoubleReturn, filename, " is not out; no timed return");
    return;
  }
  // The timer holds only the object (a small capture allocates nothing); the loan says
  // whether this hand-out asked for a return that is due now.
  Loan& timed = loans_.find(object)->second;
  timed.returnSerial = timed.serial;
  timed.returnAt = scene().clock().time() + waittime;
  Invoke(
      [this, object] {
        // Given back meanwhile (and maybe out again to someone else, with a return of its
        // own or none): not ours to return.
        const Loan* now = loanOf(object);
        if (now && now->returnSerial == now->serial && scene().clock().time() >= now->returnAt)
          Return(now->name, object);
      },
      waittime);
}

void EffectPool::DestroyPrefab(const std::string& filename, engine::GameObject* effect) {
  std::string_view name = filename;
  if (name.starts_with(kFolder) && !hasPool(name)) name.remove_prefix(kFolder.size());
  Return(name, effect);
}

size_t EffectPool::idleCount(std::string_view filename) {
  auto it = pools_.find(filename);
  return it == pools_.end() ? 0 : it->second->idleCount();
}

size_t EffectPool::outCount(std::string_view filename) const {
  size_t n = 0;
  for (const auto& [object, loan] : loans_)
    if (loan.out && loan.name == filename && loan.object.get() == object) ++n;
  return n;
}
