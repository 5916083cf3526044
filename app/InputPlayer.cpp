#include "app/InputPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

static_assert(static_cast<int>(inputscript::KeyName::Escape) == static_cast<int>(engine::Key::Escape) &&
                  static_cast<int>(inputscript::KeyName::Left) == static_cast<int>(engine::Key::Left) &&
                  static_cast<int>(inputscript::KeyName::Down) == static_cast<int>(engine::Key::Down),
              "the script's keys are the input's, in the same order");

using inputscript::Action;
using inputscript::Step;

namespace {

// Whether `node` and its parents are named as the path's names, last name first.
bool endsWith(const engine::GameObject& node, std::string_view path) {
  const engine::GameObject* at = &node;
  while (!path.empty()) {
    if (!at) return false;
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (at->name() != name) return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    at = at->parent();
  }
  return true;
}

engine::GameObject* search(engine::GameObject& node, std::string_view path) {
  if (!node.activeInHierarchy()) return nullptr;
  if (endsWith(node, path)) return &node;
  for (const auto& child : node.children())
    if (engine::GameObject* found = search(*child, path)) return found;
  return nullptr;
}

// Whether the topmost UI target under the point is the node or inside it: under a cover (the
// loading screen's outro, a popup) a finger would press the cover instead.
bool onTop(engine::Scene& scene, const engine::GameObject& node, engine::Vector2 at) {
  engine::ui::UiSystem* ui = engine::ui::UiSystem::of(scene);
  if (!ui) return true;  // nothing hit-tests: the pointer reaches nobody anyway
  const std::vector<engine::ui::RaycastResult> hits = ui->RaycastAll(at);
  if (hits.empty()) return false;
  for (const engine::GameObject* g = hits.front().gameObject; g; g = g->parent())
    if (g == &node) return true;
  return false;
}

}  // namespace

InputPlayer::InputPlayer(inputscript::Script script)
    : script_(std::move(script)), tapDone_(script_.steps.size(), false) {}

engine::GameObject* InputPlayer::findActive(engine::Scene& scene, std::string_view path) {
  for (const auto& root : scene.roots())
    if (engine::GameObject* found = search(*root, path)) return found;
  return nullptr;
}

std::optional<engine::Vector2> InputPlayer::screenCentre(const engine::GameObject& node) {
  const engine::ui::RectTransform* rect = engine::ui::RectTransform::of(&node);
  if (!rect) return std::nullopt;
  const std::array<engine::Vector3, 4> corners = rect->GetWorldCorners();
  const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  // The canvas whose camera draws it: the first one up the tree that has a camera.
  for (const engine::GameObject* at = &node; at; at = at->parent()) {
    const auto* canvas = at->GetComponent<engine::ui::Canvas>();
    if (!canvas || !canvas->worldCamera()) continue;
    const engine::Camera& camera = *canvas->worldCamera();
    const engine::Vector3 screen = camera.WorldToScreenPoint(centre);
    // Off the screen (a page of a pager beside the shown one) no finger can reach it.
    const engine::Rect view = camera.pixelRect();
    if (screen.x < view.x || screen.y < view.y || screen.x >= view.x + view.width || screen.y >= view.y + view.height)
      return std::nullopt;
    return engine::Vector2(screen.x, screen.y);
  }
  return std::nullopt;
}

bool InputPlayer::pointerStep(const Step& step, engine::Input& input) {
  const engine::Vector2 at(step.x, step.y);
  switch (step.action) {
    case Action::Press:
      input.pointerPressed(at);
      scriptHeld_ = true;
      return true;
    case Action::Drag:
      if (input.pointerHeld) input.pointerMoved(at);
      return true;
    case Action::Release:
      if (input.pointerHeld) input.pointerReleased(at);
      scriptHeld_ = false;
      return true;
    default:
      return false;
  }
}

void InputPlayer::apply(int64_t frame, engine::Input& input, engine::Scene& scene) {
  if (lift_) {
    input.pointerReleased(*lift_);
    lift_.reset();
  }
  for (; next_ < script_.steps.size() && script_.steps[next_].frame <= frame; ++next_) {
    const Step& step = script_.steps[next_];
    if (step.frame < frame) continue;  // a step before the first frame applied
    if (step.action == Action::Key) keyLast_[static_cast<size_t>(step.key)] = frame + step.frames - 1;
    if (step.action == Action::Tap) taps_.push_back(next_);
    pointerStep(step, input);
  }
  for (size_t k = 0; k < keyLast_.size(); ++k) input.keys[k] = frame <= keyLast_[k];
  tap(frame, input, scene);
}

void InputPlayer::tap(int64_t frame, engine::Input& input, engine::Scene& scene) {
  // One tap at a time, and never over the script's own pointer.
  if (input.pointerHeld || input.pointerUp || scriptHeld_) return;
  for (size_t index : taps_) {
    if (tapDone_[index]) continue;
    const Step& step = script_.steps[index];
    if (step.frame > frame) continue;
    engine::GameObject* node = findActive(scene, step.path);
    if (!node) continue;
    const std::optional<engine::Vector2> at = screenCentre(*node);
    if (!at || !onTop(scene, *node, *at)) continue;
    input.pointerPressed(*at);
    lift_ = *at;
    engine::log::info("input: frame ", frame, " taps ", step.path, " at ", at->x, ", ", at->y);
    if (!step.every) tapDone_[index] = true;
    return;
  }
}
