/*
 * Turns arrow keys and a floating on-screen pad into a movement axis on the ground, and keeps
 * press states for the action key. init loads the pad; preprocess reads the frame's input into
 * axis and keys; postprocess, run after their readers, ages the key states; release takes the pad
 * down and makes both idle until the next init. The pad's nodes are held by handles and checked
 * before use, so steering by keys works without them.
 */
#include "stage/IngameInputcontrol.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Sets the colour to white as well, replacing any tint. A missing object or image is passed over.
void setImageAlpha(GameObject* go, float alpha) {
  if (!go) return;
  if (auto* image = go->GetComponent<engine::ui::Image>()) image->setColor({1, 1, 1, alpha});
}

}  // namespace

IngameInputcontrol::IngameInputcontrol(Links links) : links_(std::move(links)) {}

IngameInputcontrol::~IngameInputcontrol() = default;

engine::ui::UiSystem* IngameInputcontrol::ui() const {
  return links_.engine ? engine::ui::UiSystem::of(links_.engine->scene) : nullptr;
}

void IngameInputcontrol::init() {
  // State is reset before the checks that can return early, so the arrow keys work even when no
  // pad is loaded.
  keys = {KeyStatus::None, KeyStatus::None};
  presschecks = {false, false};
  isPressPad = false;
  padAlpha = 0.0f;
  visible = true;
  GameObject* root = links_.uiRoot.get();
  if (!links_.engine || !root) {
    engine::log::error("input: no UI root; the pad is not shown, the arrow keys still work");
    return;
  }
  // A repeated init replaces the earlier pad instead of stacking a second one.
  if (GameObject* old = mainUI.get()) links_.engine->scene.Destroy(old);
  GameObject* pad = engine::ui::loadLayout(links_.engine->resources, links_.engine->scene, kLayoutPath, root,
                                           engine::ui::LayoutPlacement::Stretch);
  mainUI = pad;
  stickRootObject = pad;
  if (!pad) {
    engine::log::error("input: the layout ", kLayoutPath, " did not load; the arrow keys still work");
    return;
  }
  stickGameObject = pad->Find(stickPath);
  padBaseObject = pad->Find(padPath);
  for (const auto& [node, path] : {std::pair{stickGameObject, stickPath}, std::pair{padBaseObject, padPath}})
    if (!node)
      engine::log::error("input: ", kLayoutPath, " has no node \"", path, "\"; the pad does not move");
  setPadAlpha();
}

engine::Rect IngameInputcontrol::canvasRect() const {
  GameObject* root = links_.uiRoot.get();
  const engine::ui::RectTransform* rt = root ? engine::ui::RectTransform::of(root) : nullptr;
  return rt ? rt->rect() : engine::Rect{};
}

Vector2 IngameInputcontrol::toPad(Vector2 screen) const {
  const engine::ui::UiSystem* u = ui();
  const float w = u ? static_cast<float>(u->screenWidth()) : 1.0f;
  const float h = u ? static_cast<float>(u->screenHeight()) : 1.0f;
  const engine::Rect r = canvasRect();
  // Scales pixels to the canvas and shifts by its origin: at pixel 960 of 1920, on a canvas from
  // -540 with width 1080, x is 0.
  return {screen.x / w * r.width + r.x, screen.y / h * r.height + r.y};
}

bool IngameInputcontrol::groundPoint(Vector3 pad, Vector3& ground) {
  engine::Camera* camera = links_.mainCamera.get();
  const engine::Rect r = canvasRect();
  if (!camera || r.width <= 0.0f || r.height <= 0.0f) return false;
  // The pad point as the camera sees it: its ray meets the ground at the point under it.
  const engine::Ray ray = camera->ViewportPointToRay({(pad.x - r.x) / r.width, (pad.y - r.y) / r.height});
  if (std::fabs(ray.direction.y) < 1e-6f) return false;  // looking along the ground
  // Walks the ray to y = 0: from height 10 with direction y -0.5 the step is 20. On a false return
  // the output is left untouched.
  ground = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
  return true;
}

// Compares the two ground points and not the pad points, since a slanted camera skews screen
// directions. The result has length 1, or is zero when the points practically coincide.
Vector2 IngameInputcontrol::groundAxis(Vector3 base, Vector3 stick) {
  Vector3 a, b;
  if (!groundPoint(base, a) || !groundPoint(stick, b)) {
    if (!cameraMissingLogged_)
      engine::log::warning("input: no stage camera sees the ground; the pad steers by its screen direction");
    cameraMissingLogged_ = true;
    // Both points fall back together, as a ground point and a pad point cannot be subtracted; pad
    // y stands in for ground z.
    a = {base.x, 0, base.y};
    b = {stick.x, 0, stick.y};
  }
  const Vector2 d{b.x - a.x, b.z - a.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  return length > 0.00001f ? Vector2{d.x / length, d.y / length} : Vector2{};
}

void IngameInputcontrol::setPadAlpha() {
  setImageAlpha(padBaseObject.get(), padAlpha);
  setImageAlpha(stickGameObject.get(), padAlpha);
}

void IngameInputcontrol::preprocess() {
  // Cleared before the visibility check, so a hidden pad leaves no old movement behind.
  axis = {0, 0};
  if (!visible) return;
  presschecks = {false, false};
  const engine::Input* in = links_.input;
  engine::ui::UiSystem* u = ui();

  Vector2 result;
  if (in) {
    // With opposite keys held, Down beats Up and Right beats Left. A diagonal is (1, 1), about
    // 1.41 long, unlike the pad's unit axis.
    if (in->key(engine::Key::Up)) result.y = 1;
    if (in->key(engine::Key::Down)) result.y = -1;
    if (in->key(engine::Key::Left)) result.x = -1;
    if (in->key(engine::Key::Right)) result.x = 1;
  }

  const bool down = in && in->pointerDown;
  if (down && u) {
    for (const auto& hit : u->RaycastAll(in->pointerPosition)) {
      if (hit.gameObject && hit.gameObject->name() == "Action") {
        engine::log::debug("ACTION");
        presschecks[kActionKey] = true;
      }
    }
  }
  // A single tap gives Key_Press here, Key_Pressing after postprocess, Key_Release in the next
  // call and None after the next postprocess.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (presschecks[i])
      keys[i] = keys[i] == KeyStatus::Key_Press ? KeyStatus::Key_Pressing : KeyStatus::Key_Press;
    else
      keys[i] = keys[i] == KeyStatus::Key_Press || keys[i] == KeyStatus::Key_Pressing ? KeyStatus::Key_Release
                                                                                      : KeyStatus::None;
  }

  GameObject* base = padBaseObject.get();
  GameObject* stick = stickGameObject.get();
  if (down && u && base && stick) {
    const Vector2 p = toPad(in->pointerPosition);
    const auto hits = u->RaycastAll(in->pointerPosition);
    // The pad starts only when its root is the sole hit, so a touch on another element, such as
    // the action button, does not start it. The base then jumps to the finger.
    if (hits.size() == 1 && hits[0].gameObject == stickRootObject.get()) {
      base->transform()->localPosition = {p.x, p.y, 0};
      stick->transform()->localPosition = Vector3::zero();
      prevPosition = {p.x, p.y, 0};
      isPressPad = true;
    }
  }

  const float dt = links_.engine ? links_.engine->clock.deltaTime() : 0.0f;
  if (isPressPad && base && stick) {
    // A reference into the transform: assigning to it moves the stick on screen.
    Vector3& at = stick->transform()->localPosition;
    const Vector3 from = base->transform()->localPosition;
    if (in && in->pointerHeld) {
      const Vector2 p = toPad(in->pointerPosition);
      at = {p.x, p.y, at.z};
      const float dx = at.x - from.x, dy = at.y - from.y;
      // Beyond its reach the stick stays on the circle round the base, in the finger's direction.
      if (std::sqrt(dx * dx + dy * dy) > kStickReach) at = from + (at - from).normalized() * kStickReach;
    }
    // Replaces the arrow keys' result while the pad is pressed, even when the stick rests at the
    // base and gives zero.
    result = groundAxis(from, at);
    padAlpha = std::min(padAlpha + kFadeRate * dt, kMaxAlpha);
  } else {
    padAlpha = std::max(padAlpha - kFadeRate * dt, 0.0f);
  }
  setPadAlpha();

  // Comes after the axis is worked out, so in the frame of letting go the stick's last position
  // still steers; the keys take over in the next one.
  if (!in || !in->pointerHeld) {
    isPressPad = false;
    if (base && stick) stick->transform()->localPosition = base->transform()->localPosition;
  }
  axis = result;
}

void IngameInputcontrol::postprocess() {
  if (!visible) return;
  // Limits Key_Press and Key_Release to the span between preprocess and this call, so a reader in
  // between sees each once.
  for (KeyStatus& k : keys) {
    if (k == KeyStatus::Key_Press)
      k = KeyStatus::Key_Pressing;
    else if (k == KeyStatus::Key_Release)
      k = KeyStatus::None;
  }
}

void IngameInputcontrol::release() {
  // preprocess and postprocess return early from here on, so the key states stay as they are until
  // init resets them.
  visible = false;
  isPressPad = false;
  axis = {0, 0};
  // The object is destroyed while its handle still names it; the handles are dropped afterwards.
  if (GameObject* pad = mainUI.get(); pad && links_.engine) links_.engine->scene.Destroy(pad);
  mainUI.reset();
  stickRootObject.reset();
  padBaseObject.reset();
  stickGameObject.reset();
}
