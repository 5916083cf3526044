#pragma once
// Plays a test's input script (app/InputScriptFile.h) into the frame's input in place of the
// window's events: each frame the pointer steps of that frame, the keys still held, and the
// taps whose node is active. It adds nothing the window could not do: a tap is a press on
// the node's centre as the screen shows it and a release there the next frame.
//
//   InputPlayer player(std::move(script));
//   player.apply(clock.frameCount(), input, scene);   // in the input stage, after beginFrame
//
// A node is found by the end of its path: "start_door/btn_start" is the first active object,
// in the scene's order, whose own name and its parents' end so. Its screen point comes from its
// rectangle and its canvas's camera. A node whose centre is off the screen, or under something
// else the UI would hit first, is not tapped yet.

#include <array>
#include <optional>

#include "app/InputScriptFile.h"
#include "engine/core/Vector2.h"
#include "engine/render/Input.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class InputPlayer {
 public:
  explicit InputPlayer(inputscript::Script script);

  void apply(int64_t frame, engine::Input& input, engine::Scene& scene);

  // The first active node of the scene whose path ends with `path`, or nullptr.
  static engine::GameObject* findActive(engine::Scene& scene, std::string_view path);
  // Where a node's rectangle centre is on the screen (pixels, origin bottom left); nothing
  // when it is off the screen.
  static std::optional<engine::Vector2> screenCentre(const engine::GameObject& node);

 private:
  bool pointerStep(const inputscript::Step& step, engine::Input& input);
  void tap(int64_t frame, engine::Input& input, engine::Scene& scene);

  inputscript::Script script_;
  size_t next_ = 0;  // the next pointer or key step, in file order
  std::array<int64_t, 5> keyLast_{};  // the last frame each key is held
  std::vector<size_t> taps_;          // steps of the taps started, first to last
  std::vector<bool> tapDone_;         // by step: a single tap has been made
  std::optional<engine::Vector2> lift_;  // a tap's release, due this frame
  bool scriptHeld_ = false;              // the script's own press is down
};
