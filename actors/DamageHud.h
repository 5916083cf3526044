#pragma once
// Floating damage numbers: a pool of copies of the layout "ui/prefab/Ingame_Effect" kept
// under the UI root's node "hud", each with a `damagehud` that holds it for a second and
// then gives it back.
//
//   DamageHudPool numbers(eng.resources, eng.scene, uiroot->Find("hud"));
//   numbers.show(at, EDamageFxType::Critical1, "120", damageLabelColor(120, attack));
//
// The layout's root is a world-space canvas with children "00" (normal), "01" and "02"
// (the criticals), each with a text child "Label", and "03" (a death mark). One pool serves
// every stage of a run; its owner keeps it. A missing layout or "hud" node is logged by
// name and shows nothing. Main thread only.

#include <memory>
#include <string_view>

#include "actors/DamageNumber.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class Resources;
class Scene;
class Template;
}  // namespace engine

class DamageHudPool;

// Places its number at `from` - 20 x its forward (toward the viewer) every frame and gives
// it back to its pool once it has been shown for a second.
class damagehud : public engine::Component {
 public:
  ENGINE_CLONEABLE(damagehud)
  float time = 0.0f;  // seconds shown, 0 to 1
  engine::Vector3 from;

  void Start() override { time = 0.0f; }
  void Update() override;

 private:
  friend class DamageHudPool;
  DamageHudPool* pool_ = nullptr;
  engine::LifeToken poolLife_;
};

class DamageHudPool {
 public:
  static constexpr std::string_view kLayout = "ui/prefab/Ingame_Effect";
  static constexpr size_t kCapacity = 10;
  static constexpr size_t kMaxIdle = 10000;

  DamageHudPool(engine::Resources& resources, engine::Scene& scene, engine::GameObject* hud);
  ~DamageHudPool();
  DamageHudPool(const DamageHudPool&) = delete;
  DamageHudPool& operator=(const DamageHudPool&) = delete;

  // A number at a world point, at a world scale of one whatever the "hud" node's scale: the
  // child of its kind shown, the others hidden; a death mark has no text or colour.
  void show(engine::Vector3 at, EDamageFxType kind, std::string_view text, engine::Color labelColor);
  // Back into the pool (deactivated); false (logged) when it already is.
  bool giveBack(engine::GameObject* number);

  // Empty when the layout is missing.
  std::unique_ptr<engine::ObjectPool<engine::Handle<engine::GameObject>>> hudPool;

 private:
  engine::Handle<engine::GameObject> make();

  engine::Scene& scene_;
  engine::Handle<engine::GameObject> hud_;
  std::shared_ptr<const engine::Template> layout_;
  bool hudMissingLogged_ = false;
  engine::Lifetime life_;
};
