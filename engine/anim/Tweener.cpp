/*
 * Moves, turns and scales objects, or feeds a changing number to a callback, over time. The static
 * calls find or add the Tweener component on the target and store a Tween in its tweens_. Update
 * then advances the stored tweens, writes their eased state to the transform and drops those whose
 * time is up. User callbacks are collected during that walk, and runQueuedCalls makes them
 * afterwards. MoveUpdate, RotateUpdate and ScaleUpdate bypass the list and take one step toward
 * the target right away.
 */
#include "engine/anim/Tweener.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"

namespace engine {

Tweener* Tweener::of(GameObject* go) {
  if (!go || go->isDestroyed()) return nullptr;
  if (Tweener* t = go->GetComponent<Tweener>()) return t;
  return go->AddComponent<Tweener>();
}

float Tweener::delta(TweenClock clock) const {
  const Clock& c = scene().clock();
  return clock == TweenClock::Unscaled ? c.unscaledDeltaTime() : c.deltaTime();
}

// Reads the start state once the delay has run out, not when the tween is made, so a delayed tween
// sets off from wherever the object is by then.
void Tweener::capture(Tween& t) const {
  Transform* tr = transform();
  switch (t.kind) {
    case Kind::Move: t.from = t.desc.local ? tr->localPosition : tr->position(); break;
    case Kind::Rotate: t.rotationFrom = tr->localRotation; break;
    case Kind::Scale: t.from = tr->localScale; break;
    case Kind::Value: break;
  }
  t.started = true;
}

// k is the eased progress; at exactly 1 the target itself is set, free of rounding.
void Tweener::apply(const Tween& t, float k) {
  Transform* tr = transform();
  switch (t.kind) {
    case Kind::Move: {
      Vector3 p = k == 1.0f ? t.target : Vector3::LerpUnclamped(t.from, t.target, k);
      if (t.desc.local)
        tr->localPosition = p;
      else
        tr->setPosition(p);
      break;
    }
    case Kind::Rotate: tr->localRotation = Quaternion::Slerp(t.rotationFrom, t.rotationTarget, k); break;
    case Kind::Scale:
      tr->localScale = k == 1.0f ? t.target : Vector3::LerpUnclamped(t.from, t.target, k);
      break;
    case Kind::Value:
      // The queued entry shares ownership of the function, because Update may erase this tween
      // before the call is made.
      if (t.apply)
        valueCalls_.emplace_back(t.apply,
                                 k == 1.0f ? t.toValue : t.fromValue + (t.toValue - t.fromValue) * k);
      break;
  }
}

void Tweener::start(GameObject* go, Tween tween) {
  Tweener* runner = of(go);
  if (!runner) return;
  // The replaced tween goes without its onComplete being called.
  if (tween.kind != Kind::Value)
    std::erase_if(runner->tweens_, [&](const Tween& t) { return t.kind == tween.kind; });
  if (!(tween.desc.duration > 0.0f) && !(tween.desc.delay > 0.0f)) {
    // Nothing to wait for: the end state now (and no division by a zero duration later).
    runner->capture(tween);
    runner->apply(tween, 1.0f);
    if (tween.desc.onComplete) runner->doneCalls_.push_back(std::move(tween.desc.onComplete));
    // onComplete therefore runs before MoveTo and the like return, not in the next Update.
    runner->runQueuedCalls();
    return;
  }
  runner->tweens_.push_back(std::move(tween));
}

void Tweener::MoveTo(GameObject* go, Vector3 target, TweenDesc desc) {
  start(go, Tween{.kind = Kind::Move, .desc = std::move(desc), .target = target});
}

void Tweener::RotateTo(GameObject* go, Vector3 eulerTarget, TweenDesc desc) {
  start(
      go,
      Tween{.kind = Kind::Rotate, .desc = std::move(desc), .rotationTarget = Quaternion::Euler(eulerTarget)});
}

void Tweener::ScaleTo(GameObject* go, Vector3 target, TweenDesc desc) {
  start(go, Tween{.kind = Kind::Scale, .desc = std::move(desc), .target = target});
}

void Tweener::ValueTo(GameObject* owner, float from, float to, TweenDesc desc,
                      std::function<void(float)> apply) {
  Tween t{.kind = Kind::Value, .desc = std::move(desc)};
  t.fromValue = from;
  t.toValue = to;
  if (apply) t.apply = std::make_shared<std::function<void(float)>>(std::move(apply));
  start(owner, std::move(t));
}

// Fraction of the remaining way to cover this frame. With time 0.3, one frame of 0.1 s gives 1 -
// e^-1, about 0.63; two frames of 0.05 s leave 0.61 * 0.61, about 0.37, which is the same
// remainder.
float Tweener::followStep(float time, TweenClock clock, const GameObject* go) {
  if (!(time > 0.0f)) return 1.0f;
  const Clock& c = go->scene().clock();
  float dt = clock == TweenClock::Unscaled ? c.unscaledDeltaTime() : c.deltaTime();
  // e^-3 is about 5%: 95% of the way is covered in `time` seconds.
  return 1.0f - std::exp(-3.0f * dt / time);
}

void Tweener::MoveUpdate(GameObject* go, Vector3 target, float time, TweenClock clock, bool local) {
  if (!go || go->isDestroyed()) return;
  // A running move tween would write the same position in Update, so it is dropped, without its
  // onComplete.
  if (Tweener* t = go->GetComponent<Tweener>())
    std::erase_if(t->tweens_, [](const Tween& w) { return w.kind == Kind::Move; });
  float k = followStep(time, clock, go);
  Transform* tr = go->transform();
  if (local)
    tr->localPosition = Vector3::LerpUnclamped(tr->localPosition, target, k);
  else
    tr->setPosition(Vector3::LerpUnclamped(tr->position(), target, k));
}

void Tweener::RotateUpdate(GameObject* go, Vector3 eulerTarget, float time, TweenClock clock) {
  if (!go || go->isDestroyed()) return;
  if (Tweener* t = go->GetComponent<Tweener>())
    std::erase_if(t->tweens_, [](const Tween& w) { return w.kind == Kind::Rotate; });
  Transform* tr = go->transform();
  tr->localRotation =
      Quaternion::Slerp(tr->localRotation, Quaternion::Euler(eulerTarget), followStep(time, clock, go));
}

void Tweener::ScaleUpdate(GameObject* go, Vector3 target, float time, TweenClock clock) {
  if (!go || go->isDestroyed()) return;
  if (Tweener* t = go->GetComponent<Tweener>())
    std::erase_if(t->tweens_, [](const Tween& w) { return w.kind == Kind::Scale; });
  Transform* tr = go->transform();
  tr->localScale = Vector3::LerpUnclamped(tr->localScale, target, followStep(time, clock, go));
}

// Drops the tweens without calling their onComplete. Calls already queued for this frame are still
// made.
void Tweener::Stop(GameObject* go) {
  if (!go) return;
  if (Tweener* t = go->GetComponent<Tweener>()) t->tweens_.clear();
}

int Tweener::Count(GameObject* go) {
  Tweener* t = go ? go->GetComponent<Tweener>() : nullptr;
  return t ? static_cast<int>(t->tweens_.size()) : 0;
}

void Tweener::runQueuedCalls() {
  // Swapped out first: a call may start tweens that queue calls of their own.
  std::vector<std::pair<std::shared_ptr<std::function<void(float)>>, float>> values;
  std::vector<std::function<void()>> done;
  values.swap(valueCalls_);
  done.swap(doneCalls_);
  // Values go first, so a tween's last value arrives before its onComplete.
  for (auto& [fn, v] : values) (*fn)(v);
  for (auto& fn : done) fn();
  // Hand the storage back, so a steady stream of value tweens stops allocating.
  values.clear();
  done.clear();
  // Swapping with a filled member would move its calls into a local that is about to be destroyed.
  if (valueCalls_.empty()) valueCalls_.swap(values);
  if (doneCalls_.empty()) doneCalls_.swap(done);
}

void Tweener::Update() {
  for (size_t i = 0; i < tweens_.size();) {
    Tween& t = tweens_[i];
    t.elapsed += delta(t.desc.clock);
    // Time beyond the delay counts: delay 0.5, duration 0.4 and elapsed 0.6 give run 0.1 and p
    // 0.25.
    float run = t.elapsed - t.desc.delay;
    if (run < 0.0f) {
      ++i;
      continue;
    }
    if (!t.started) capture(t);
    float p = t.desc.duration > 0.0f ? Mathf::Clamp01(run / t.desc.duration) : 1.0f;
    // p decides when the tween ends, k where the object is: a curve that gives 0 at p 1 leaves the
    // object back at its start.
    float k = t.desc.curve ? t.desc.curve->Evaluate(p) : applyEase(t.desc.ease, p);
    apply(t, k);
    if (p >= 1.0f) {
      if (t.desc.onComplete) doneCalls_.push_back(std::move(t.desc.onComplete));
      // The next tween slides into slot i, so i stays; t is dangling from here on.
      tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  runQueuedCalls();
}

}  // namespace engine
