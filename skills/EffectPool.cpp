#include "skills/EffectPool.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "skills/ShotVisualPool.h"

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
  names_.clear();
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
  for (auto& [name, n] : names_) n.pool->Clear();
  // Objects still out go too: no timed return will come for them now.
  for (auto& [object, loan] : loans_)
    if (engine::GameObject* g = loan.out ? loan.object.get() : nullptr) g->scene().Destroy(g);
  for (auto& [name, n] : names_) {
    n.tmpl.reset();
    n.looked = false;
  }
  loans_.clear();
}

engine::Resources* EffectPool::resources() {
  if (resources_) return resources_;
  engine::Engine* eng = engine::Engine::of(scene());
  return eng ? &eng->resources : nullptr;
}

const engine::Template* EffectPool::templateFor(Named& n) {
  if (!n.looked) {
    n.looked = true;
    engine::Resources* res = resources();
    n.tmpl = res ? res->load<engine::Template>(templatePath(n.name)) : nullptr;
  }
  return n.tmpl.get();
}

EffectPool::Item EffectPool::make(Named& n) {
  const engine::Template* tmpl = templateFor(n);
  if (!tmpl) return {};
  engine::GameObject* g = tmpl->Instantiate(scene());
  if (!n.made) {
    n.made = true;
    n.plain = ShotVisualPool::plainTree(*g);
  }
  return Item(g);
}

const EffectPool::Named* EffectPool::find(std::string_view filename) const {
  auto it = names_.find(filename);
  return it == names_.end() ? nullptr : &it->second;
}

EffectPool::Named& EffectPool::named(std::string_view filename) {
  auto it = names_.find(filename);
  if (it != names_.end()) return it->second;
  Named& n = names_.emplace(std::string(filename), Named{}).first->second;
  n.name = std::string(filename);
  Named* self = &n;
  n.pool = std::make_unique<Pool>(Pool::Desc{
      .create = [this, self] { return make(*self); },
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
      // The loans catch a give-back of what is not out; the pool need not search its idle list.
      .checkReturns = false,
      // Nothing is made ahead: most names are asked for a few times a stage.
      .initialCapacity = 0,
      .maxIdle = kMaxIdle,
  });
  return n;
}

engine::GameObject* EffectPool::GetPrefab(std::string_view filename, float destorytime) {
  Named& n = named(filename);
  if (!templateFor(n)) {
    engine::log::error("Not Found Prefab:", filename);
    return nullptr;
  }
  // The pool's count of those out also holds any destroyed while out: the cap bounds that. One
  // run a frame: a bomb's burst of deaths would otherwise make a quarter more than it shows.
  const size_t ahead = std::min(n.pool->activeCount() / 4, kMostAhead);
  if (n.plain && ahead > 0 && !n.pool->hasIdle() && n.grownInFrame != scene().clock().frameCount()) {
    n.grownInFrame = scene().clock().frameCount();
    n.pool->Grow(ahead);
  }
  Item item = n.pool->Take();
  engine::GameObject* object = item.get();
  if (!object) {
    engine::log::error("Not Found Prefab:", filename);
    return nullptr;
  }
  uint64_t serial = nextSerial_++;
  // Loans of objects destroyed while out are dropped each time the map has doubled since the
  // last sweep: a steady hand-out reuses an object that has its loan, so it never sweeps (a
  // sweep reads every loan's object, thousands of them on a busy stage).
  if (loans_.size() >= sweepAt_) {
    std::erase_if(loans_, [](const auto& e) { return e.second.object.get() != e.first; });
    sweepAt_ = std::max(kFirstSweep, loans_.size() * 2);
  }
  Loan& loan = loans_[object];
  // Out for the first time (a new loan, or a stale one of a gone object at this address): one
  // made ahead goes where one made now would be.
  if (loan.object.get() != object && !object->parent() && scene().roots().back().get() != object)
    object->SetAsLastSibling();
  loan.named = &n;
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

EffectPool::Loan* EffectPool::loanOf(const engine::GameObject* object) {
  return const_cast<Loan*>(std::as_const(*this).loanOf(object));
}

bool EffectPool::giveBack(Loan& loan) {
  loan.out = false;
  return loan.named->pool->Return(loan.object);
}

bool EffectPool::Return(std::string_view filename, engine::GameObject* object) {
  if (!object) return false;
  Loan* loan = loanOf(object);
  if (!loan || loan->named->name != filename) {
    engine::log::item(engine::LogItem::PoolDoubleReturn, filename, " (", object->name(), ") is not out");
    return false;
  }
  return giveBack(*loan);
}

void EffectPool::DestroyPrefab(std::string_view filename, engine::GameObject* object, float waittime) {
  Loan* timed = loanOf(object);
  if (!timed) {
    engine::log::item(engine::LogItem::PoolDoubleReturn, filename, " is not out; no timed return");
    return;
  }
  // The timer holds only the object (a small capture allocates nothing); the loan says
  // whether this hand-out asked for a return that is due now.
  timed->returnSerial = timed->serial;
  timed->returnAt = scene().clock().time() + waittime;
  Invoke(
      [this, object] {
        // Given back meanwhile (and maybe out again to someone else, with a return of its
        // own or none): not ours to return.
        Loan* now = loanOf(object);
        if (now && now->returnSerial == now->serial && scene().clock().time() >= now->returnAt) giveBack(*now);
      },
      waittime);
}

void EffectPool::DestroyPrefab(const std::string& filename, engine::GameObject* effect) {
  std::string_view name = filename;
  if (name.starts_with(kFolder) && !hasPool(name)) name.remove_prefix(kFolder.size());
  Return(name, effect);
}

size_t EffectPool::idleCount(std::string_view filename) {
  auto it = names_.find(filename);
  return it == names_.end() ? 0 : it->second.pool->idleCount();
}

size_t EffectPool::outCount(std::string_view filename) const {
  size_t n = 0;
  for (const auto& [object, loan] : loans_)
    if (loan.out && loan.named->name == filename && loan.object.get() == object) ++n;
  return n;
}
