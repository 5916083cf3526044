/*
 * Shows floating numbers from a pool of layout copies. show() takes a copy, places it and fills in
 * the child for its kind; the component's Update() then holds it in place, counts its time and
 * hands it back, which deactivates it. Each copy keeps a raw pointer to its pool together with a
 * life token, and the token has to be checked before the pointer is used, because a copy can
 * outlive the pool.
 */
#include "actors/DamageHud.h"

#include <array>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiLayouts.h"

using engine::GameObject;
using engine::Handle;

namespace {
constexpr std::array<const char*, 4> kChildren = {"00", "01", "02", "03"};
constexpr float kTowardViewer = 20.0f;
// The local scale that gives a child of `parent` a world scale of one. The screens' "hud"
// node carries its canvas's tiny pixel scale; a number sized in world units would vanish under it.
engine::Vector3 unitWorldScale(const GameObject& parent) {
  const engine::Vector3 s = parent.transform()->lossyScale();
  // A scale of 0.01 gives 100; one too close to zero to divide by gives 1.
  auto inverse = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 1.0f; };
  return {inverse(s.x), inverse(s.y), inverse(s.z)};
}

}  // namespace

void damagehud::Update() {
  // The time is tested before it advances, so the frame that reaches 1 still places the number and
  // the next Update() lets it go.
  if (time >= 1.0f) {
    if (pool_ && poolLife_.alive()) {
      pool_->giveBack(gameObject());
    } else {
      scene().Destroy(gameObject());  // its pool is gone: nobody would take it again
    }
    return;
  }
  transform()->setPosition(from - transform()->forward() * kTowardViewer);
  time += scene().clock().deltaTime();
  if (time > 1.0f) time = 1.0f;
}

// Without the layout hudPool stays empty, and show() and giveBack() return early on that. Without
// the "hud" node the pool exists but starts with no copies, since make() could not parent them.
// The callbacks capture this, so the object must stay at one address.
DamageHudPool::DamageHudPool(engine::Resources& resources, engine::Scene& scene, GameObject* hud)
    : scene_(scene), hud_(hud) {
  layout_ = resources.load<engine::Template>(std::string(kLayout));
  if (!layout_) {
    engine::log::warning("damage numbers: layout \"", kLayout, "\" is missing; no numbers are shown");
    return;
  }
  if (!hud) engine::log::warning("damage numbers: the UI root has no \"hud\" node; no numbers are shown");
  hudPool =
      std::make_unique<engine::ObjectPool<Handle<GameObject>>>(engine::ObjectPool<Handle<GameObject>>::Desc{
          .create = [this] { return make(); },
          .onTake =
              [](Handle<GameObject>& h) {
                if (GameObject* g = h.get()) {
                  g->SetActive(true);
                  // A reused copy comes back with its time at 1 and would leave again at its first
                  // Update() without this reset.
                  if (auto* d = g->GetComponent<damagehud>()) d->time = 0.0f;
                }
              },
          .onReturn =
              [](Handle<GameObject>& h) {
                if (GameObject* g = h.get()) g->SetActive(false);
              },
          .onDestroy =
              [this](Handle<GameObject>& h) {
                if (GameObject* g = h.get()) scene_.Destroy(g);
              },
          .alive = [](const Handle<GameObject>& h) { return !h.gone(); },
          .initialCapacity = hud ? kCapacity : 0,
          .maxIdle = kMaxIdle});
}

// The body runs before the members are destroyed, so from here on a number sees a dead token and
// does not follow pool_.
DamageHudPool::~DamageHudPool() { life_.end(); }

Handle<GameObject> DamageHudPool::make() {
  GameObject* hud = hud_.get();
  if (!hud || !layout_) return {};
  GameObject* number =
      engine::ui::instantiateLayout(*layout_, scene_, hud, engine::ui::LayoutPlacement::KeepAnchors);
  if (!number) return {};
  auto* d = number->AddComponent<damagehud>();
  d->pool_ = this;
  d->poolLife_ = life_.token();
  // Copies wait inactive in the pool; onTake switches them on.
  number->SetActive(false);
  return Handle<GameObject>(number);
}

void DamageHudPool::show(engine::Vector3 at, EDamageFxType kind, std::string_view text,
                         engine::Color labelColor) {
  if (!hudPool) return;
  GameObject* hud = hud_.get();
  if (!hud) {
    if (!hudMissingLogged_)
      engine::log::warning("damage numbers: the \"hud\" node is gone; no numbers are shown");
    hudMissingLogged_ = true;
    return;
  }
  Handle<GameObject> h = hudPool->Take();
  GameObject* number = h.get();
  if (!number) return;
  // The local scale below is worked out from this parent, so the number has to be its child first.
  if (number->parent() != hud) number->SetParent(hud, false);
  engine::Transform* t = number->transform();
  t->localScale = unitWorldScale(*hud);
  t->localRotation = engine::Quaternion::identity();
  t->setPosition(at);
  // Update() recomputes the position from this point every frame; the position set above only
  // serves until then.
  if (auto* d = number->GetComponent<damagehud>()) d->from = at;

  // The value of the kind is the index into kChildren, so the enum and the array must keep the
  // same order: Critical2 = 2 shows "02".
  const auto shown = static_cast<size_t>(kind);
  for (size_t i = 0; i < kChildren.size(); ++i) {
    GameObject* child = number->Find(kChildren[i]);
    if (!child) continue;
    child->SetActive(i == shown);
    if (i != shown || kind == EDamageFxType::Death) continue;
    if (GameObject* labelNode = child->Find("Label")) {
      if (auto* label = labelNode->GetComponent<engine::ui::Label>()) {
        label->setText(std::string(text));
        label->setColor(labelColor);
      }
    }
  }
}

bool DamageHudPool::giveBack(GameObject* number) {
  if (!hudPool || !number) return false;
  return hudPool->Return(Handle<GameObject>(number));
}
