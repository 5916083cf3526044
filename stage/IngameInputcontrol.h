#pragma once
// The player's movement axis from a floating joystick (touch or mouse) or the arrow keys,
// and the press state of the "Action" button.
//
//   IngameInputcontrol control({.engine = &eng, .input = &input, .uiRoot = uiroot, .mainCamera = cam});
//   control.init();            // loads the pad layout "ui/prefab/pad" under the UI root
//   each frame, also paused:   control.preprocess();  ...stage update reads control.axis...
//                              control.postprocess();
//   game over:                 control.release();     // the axis stays zero from then on
//
// The pad comes up where a touch lands on its area (the layout's root, alone under the
// pointer: a button lying over the pad keeps it down), the stick follows the finger within
// 128 UI units of the pad base, and the axis is the stick's direction measured on the
// ground as the main camera sees it, unit length. Without a touch the arrow keys give the
// axis: down wins over up, right over left, diagonals are not normalised. The pad fades in
// and out at 2 units of opacity per second of scaled time, so it holds still while paused.

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class Engine;
struct Input;
namespace ui {
class Image;
class RectTransform;
class UiSystem;
}  // namespace ui
}  // namespace engine

enum class KeyStatus { None = 0, Key_Press = 1, Key_Pressing = 2, Key_Release = 3 };

class IngameInputcontrol {
 public:
  static constexpr const char* kLayoutPath = "ui/prefab/pad";
  static constexpr float kStickReach = 128.0f;  // UI units from the pad base
  static constexpr float kMaxAlpha = 0.5f;
  static constexpr float kFadeRate = 2.0f;  // opacity per second
  static constexpr int kActionKey = 1;

  // What the control reads: the engine (resources, scene, scaled clock), the pointer and
  // keys, the UI root (its canvas rectangle maps the pointer) and the stage camera.
  struct Links {
    engine::Engine* engine = nullptr;
    const engine::Input* input = nullptr;
    engine::Handle<engine::GameObject> uiRoot;
    engine::Handle<engine::Camera> mainCamera;
  };

  explicit IngameInputcontrol(Links links);
  ~IngameInputcontrol();
  IngameInputcontrol(const IngameInputcontrol&) = delete;
  IngameInputcontrol& operator=(const IngameInputcontrol&) = delete;

  // Loads the pad under the UI root and makes the control active. A missing layout or node
  // is logged; the arrow keys still work.
  void init();
  void preprocess();
  void postprocess();
  void release();

  // The camera whose view measures the pad on the ground (the stage mode may set it later).
  void setMainCamera(engine::Handle<engine::Camera> camera) { links_.mainCamera = camera; }

  engine::Handle<engine::GameObject> mainUI;
  const std::string padPath = "padbase";
  const std::string stickPath = "padstick";
  engine::Handle<engine::GameObject> stickRootObject;
  engine::Handle<engine::GameObject> padBaseObject;
  engine::Handle<engine::GameObject> stickGameObject;
  engine::Vector3 prevPosition;
  engine::Vector2 axis;
  std::array<KeyStatus, 2> keys{KeyStatus::None, KeyStatus::None};
  std::array<bool, 2> presschecks{false, false};
  bool visible = false;
  bool isPressPad = false;
  float padAlpha = 0.0f;

 private:
  engine::ui::UiSystem* ui() const;
  // The pointer in pad units: the UI root's rectangle laid over the screen.
  engine::Vector2 toPad(engine::Vector2 screen) const;
  engine::Rect canvasRect() const;
  // Where the ray of the main camera through a pad point meets the ground; false without one.
  bool groundPoint(engine::Vector3 pad, engine::Vector3& ground);
  engine::Vector2 groundAxis(engine::Vector3 base, engine::Vector3 stick);
  void setPadAlpha();

  Links links_;
  bool cameraMissingLogged_ = false;
};
