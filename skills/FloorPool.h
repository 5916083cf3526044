#pragma once
// The poison pools' floor effects, pooled apart from the shared effect pool: one pool per
// scene, found through the scene's services and made on first use (ten objects at once),
// keeping at most 100 idle. Objects are instances of "fx/PoisonousDisease_floor", active
// while out and inactive while idle; giving back one that is not out is logged and ignored.
//
//   FloorPool* pool = FloorPool::of(scene, resources);     // nullptr without a scene
//   engine::GameObject* floor = pool->Take();              // nullptr: no template (logged once)
//   pool->Return(floor);

#include <cstddef>
#include <string_view>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectPool.h"

namespace engine {
class Resources;
class Template;
}  // namespace engine

class FloorPool : public engine::Component {
 public:
  static constexpr std::string_view kTemplate = "fx/PoisonousDisease_floor";
  static constexpr size_t kInitialCapacity = 10;
  static constexpr size_t kMaxIdle = 100;

  explicit FloorPool(engine::Resources* resources) : resources_(resources) {}
  ~FloorPool() override;

  // The scene's pool; made on an object of its own the first time it is asked for.
  static FloorPool* of(engine::Scene& scene, engine::Resources* resources);

  engine::GameObject* Take();
  // False (logged) when the object is not out from this pool.
  bool Return(engine::GameObject* object);
  size_t idleCount() { return pool_ ? pool_->idleCount() : 0; }
  size_t outCount() const { return out_.size(); }

  void Awake() override;
  void OnDestroy() override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  using Item = engine::Handle<engine::GameObject>;
  Item make();

  engine::Resources* resources_;
  std::shared_ptr<const engine::Template> template_;
  bool looked_ = false;
  bool destroyIdle_ = true;
  std::unique_ptr<engine::ObjectPool<Item>> pool_;
  // Objects out, by handle: a destroyed one never matches a newcomer at its address. A few
  // are out at a time, so a list searched from the end allocates nothing once warm.
  std::vector<Item> out_;
};
