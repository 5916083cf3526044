#pragma once
// Effect objects pooled by template name: hit effects, blasts and the visuals of
// projectiles. A pool per name is made on the first request and kept for the run.
//
//   auto* pool = appObject->AddComponent<EffectPool>();     // one per scene; found by of()
//   GameObject* hit = EffectPool::of(scene)->GetPrefab("hit", 1.0f);   // back after 1 s
//   if (hit) hit->transform()->setPosition(at);                         // none: no visual
//   GameObject* shot = pool->GetPrefab("bullet", 0);          // stays out until given back
//   pool->Return("bullet", shot);
//
// Objects are made from the template "fx/" + name, handed out active and kept inactive.
// A missing template is logged at every request and gives none. Each hand-out is a loan:
// giving back an object that is not out (twice, or never taken) is logged and ignored, and a
// timed return whose object was given back in the meantime does nothing, so an object that
// went out again to someone else is never taken from them. The timed return waits on the
// scaled clock (it stands still while the time scale is 0) as a timer of this component, so
// it goes on whatever happens to the caller. A name whose objects are plain particle effects
// makes, when it runs dry, a quarter of those out ahead (at most kMostAhead, one run a frame),
// so a crowd of hits that keeps growing does not make one object per new peak; one made ahead
// goes out the first time last among the roots, where one made then would be. Objects
// destroyed while out or waiting are dropped; when the pool itself is destroyed, it takes every
// object of its own with it, out or waiting. `gamemanager::DestroyGameObject` (the application
// object's timed return) gives back through the IEffectPool side.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/IEffectPool.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectPool.h"

namespace engine {
class Resources;
class Template;
}

class EffectPool : public engine::Component, public IEffectPool {
 public:
  static constexpr size_t kMaxIdle = 10000;  // a give-back beyond this many waiting destroys
  static constexpr size_t kMostAhead = 256;   // made at once by a pool that runs dry
  static constexpr std::string_view kFolder = "fx/";

  EffectPool() = default;
  // Templates come from these resources instead of the scene's engine (a scene made alone).
  explicit EffectPool(engine::Resources& resources) : resources_(&resources) {}
  ~EffectPool() override;

  // The pool of the scene's services, nullptr when none is enabled.
  static EffectPool* of(const engine::Scene& scene);

  // An active object of the template; none (logged) when it is missing. destorytime > 0
  // starts a timed return after that many scaled seconds.
  engine::GameObject* GetPrefab(std::string_view filename, float destorytime);
  // Gives an object back now; false (logged) when it is not out from that pool.
  bool Return(std::string_view filename, engine::GameObject* object);
  // Gives an object back after `waittime` scaled seconds.
  void DestroyPrefab(std::string_view filename, engine::GameObject* object, float waittime);
  // The application object's timed return ends here, after its own wait: gives back now.
  // The name may carry the folder ("fx/hit").
  void DestroyPrefab(const std::string& filename, engine::GameObject* effect) override;

  bool hasPool(std::string_view filename) const { return find(filename) != nullptr; }
  // Waiting objects of a name (0 for no pool).
  size_t idleCount(std::string_view filename);
  // Objects of a name that are out.
  size_t outCount(std::string_view filename) const;
  size_t poolCount() const { return names_.size(); }

  void Awake() override;
  void OnDestroy() override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  using Item = engine::Handle<engine::GameObject>;
  using Pool = engine::ObjectPool<Item>;
  // Everything kept for one template name, found with one hashed look-up per call.
  struct Named {
    std::string name;
    std::unique_ptr<Pool> pool;
    std::shared_ptr<const engine::Template> tmpl;  // nullptr once looked up: missing
    bool looked = false;
    // Its objects hold only particle effect parts (known at the first made), so one made ahead
    // is, at its first hand-out, what one made then would be.
    bool plain = false;
    bool made = false;
    int64_t grownInFrame = -1;  // one run made ahead a frame: a burst of hits makes no more
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  // Kept per object once it has been out, so a steady hand-out allocates nothing.
  struct Loan {
    Named* named = nullptr;  // entries of `names_` stay where they are
    uint64_t serial = 0;
    Item object;  // a loan whose object is gone is stale: its address may be reused
    bool out = false;
    uint64_t returnSerial = 0;  // the hand-out whose timed return is set, and when it is due
    double returnAt = 0.0;
  };

  // The entry of a name with its pool, made on the first request.
  Named& named(std::string_view filename);
  const Named* find(std::string_view filename) const;
  Item make(Named& named);
  // The template of a name, looked up once; nullptr when it is missing.
  const engine::Template* templateFor(Named& named);
  engine::Resources* resources();
  // The loan of a live object that is out, nullptr otherwise.
  const Loan* loanOf(const engine::GameObject* object) const;
  Loan* loanOf(const engine::GameObject* object);
  bool giveBack(Loan& loan);

  engine::Resources* resources_ = nullptr;
  std::unordered_map<std::string, Named, NameHash, std::equal_to<>> names_;
  std::unordered_map<const engine::GameObject*, Loan> loans_;
  static constexpr size_t kFirstSweep = 256;
  size_t sweepAt_ = kFirstSweep;  // loans that make the next sweep for loans of gone objects
  uint64_t nextSerial_ = 1;
  bool registered_ = false;
  bool destroyIdle_ = true;  // off while this component itself is torn down
};
