#pragma once
// Tweens of one object's transform (and plain values), run by a component on that object.
//
//   engine::Tweener::MoveTo(cell, {0, 120, 0}, {.duration = 0.3f, .ease = engine::Ease::OutCubic});
//   engine::Tweener::RotateTo(cell, {0, 0, 30}, {.duration = 0.3f});     // Euler degrees
//   engine::Tweener::ScaleTo(cell, {1.2f, 1.2f, 1}, {.duration = 0.3f, .clock =
//   engine::TweenClock::Unscaled}); engine::Tweener::MoveUpdate(cell, target, 0.3f);   // follow form: call
//   every frame engine::Tweener::Stop(cell);                       // cancel every tween on the object
//
// A new move, rotate or scale tween replaces a running one of the same kind on that object;
// value tweens run side by side. Positions are local (relative to the parent) unless
// `.local = false`. A duration of 0 or less places the object at once. `.curve` (0..1 in,
// 0..1 out) replaces `.ease`. Scaled tweens stand still while the time scale is 0; unscaled
// ones keep going. Tweens live on the object, so destroying it ends them; an inactive object's
// tweens wait. The follow form covers 95% of the remaining way in `time` seconds, whatever the
// frame rate.

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Ease.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class TweenClock { Scaled, Unscaled };

struct TweenDesc {
  float duration = 1.0f;
  Ease ease = Ease::OutQuad;
  std::shared_ptr<const AnimationCurve> curve;
  TweenClock clock = TweenClock::Scaled;
  float delay = 0.0f;
  bool local = true;
  std::function<void()> onComplete;
};

class Tweener : public Component {
 public:
  static void MoveTo(GameObject* go, Vector3 target, TweenDesc desc);
  static void RotateTo(GameObject* go, Vector3 eulerTarget, TweenDesc desc);
  static void ScaleTo(GameObject* go, Vector3 target, TweenDesc desc);
  // Calls `apply` with from..to each frame; runs beside the other tweens of `owner`.
  static void ValueTo(GameObject* owner, float from, float to, TweenDesc desc,
                      std::function<void(float)> apply);

  static void MoveUpdate(GameObject* go, Vector3 target, float time, TweenClock clock = TweenClock::Scaled,
                         bool local = true);
  static void RotateUpdate(GameObject* go, Vector3 eulerTarget, float time,
                           TweenClock clock = TweenClock::Scaled);
  static void ScaleUpdate(GameObject* go, Vector3 target, float time, TweenClock clock = TweenClock::Scaled);

  static void Stop(GameObject* go);
  static int Count(GameObject* go);

  void Update() override;

 private:
  enum class Kind { Move, Rotate, Scale, Value };
  struct Tween {
    Kind kind = Kind::Value;
    TweenDesc desc;
    Vector3 target;
    Quaternion rotationTarget;
    Vector3 from;
    Quaternion rotationFrom;
    float fromValue = 0.0f;
    float toValue = 0.0f;
    std::shared_ptr<std::function<void(float)>> apply;  // shared so a frame can call it after the loop
    float elapsed = 0.0f;
    bool started = false;
  };

  static Tweener* of(GameObject* go);
  static void start(GameObject* go, Tween tween);
  static float followStep(float time, TweenClock clock, const GameObject* go);
  float delta(TweenClock clock) const;
  void capture(Tween& t) const;
  // Sets the transform for k; a value tween's call is queued instead (user code runs after the loop).
  void apply(const Tween& t, float k);
  void runQueuedCalls();

  std::vector<Tween> tweens_;
  // User calls of this frame, made once no tween is being walked: they may start or stop tweens.
  std::vector<std::pair<std::shared_ptr<std::function<void(float)>>, float>> valueCalls_;
  std::vector<std::function<void()>> doneCalls_;
};

}  // namespace engine
