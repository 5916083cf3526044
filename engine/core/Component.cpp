/*
 * Links a component to its scene for enabling, routines and delayed calls. The scene is reached
 * through the game object, so most of these calls do nothing before attachment. Routine slots live
 * here, but stopping one only marks it, and its frame stays until the scheduler or
 * destroyRoutineFrames frees it. Delayed calls are kept by the scene, under this component's
 * pointer.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

// Of this class's own fields, only the role and the enabled flag carry over. The object link,
// lifecycle flags and routines start afresh, so the copy can be attached like a new component.
Component::Component(const Component& other)
    : Object(other), renderRole_(other.renderRole_), enabled_(other.enabled_) {}

Component::~Component() { destroyRoutineFrames(); }

void Component::destroyRoutineFrames() {
  std::vector<RoutineSlot> slots;
  slots.swap(routines_);  // a frame's destructors may touch this list
  for (RoutineSlot& s : slots)
    if (s.handle) s.handle.destroy();
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// Follows gameObject_ without a check, so it needs an attached component, unlike transform().
Scene& Component::scene() const { return gameObject_->scene(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the attachment check, so a component set up early keeps its setting.
  enabled_ = enabled;
  if (!gameObject_ || isDestroyed()) return;
  if (enabled)
    scene().activate(this);
  else
    scene().deactivate(this, false);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !isDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine.valid() || isDestroyed() || !gameObject_) return {};
  if (!gameObject_->activeInHierarchy()) {
    log::warning("StartRoutine on inactive object ", gameObject_->name());
    return {};
  }
  Routine::handle_type h = routine.release();
  h.promise().clock = &scene().clock();
  uint32_t id = nextRoutineId_++;
  h.promise().owner = this;
  h.promise().routineId = id;
  // Listed before the first resume, so that the routine can already be found and stopped by id
  // while it runs.
  routines_.push_back(RoutineSlot{id, h, false});
  if (!hasRoutines_) {
    hasRoutines_ = true;
    scene().registerRoutineOwner(this);
  }
  RoutineHandle handle(this, id);
  h.resume();  // runs at once to its first wait
  // A routine that never waits is finished by now, so its slot is marked for removal.
  if (h.done()) StopRoutine(handle);
  return handle;
}

void Component::StopRoutine(const RoutineHandle& handle) {
  for (RoutineSlot& s : routines_)
    if (s.id == handle.id()) s.stopped = true;  // freed by the scheduler, never mid-run
}

void Component::StopAllRoutines() {
  for (RoutineSlot& s : routines_) s.stopped = true;
}

bool Component::isRoutineRunning(uint32_t id) const {
  if (isDestroyed()) return false;
  for (const RoutineSlot& s : routines_)
    if (s.id == id) return !s.stopped && s.handle && !s.handle.done();
  return false;
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (!gameObject_ || isDestroyed()) return;
  // Due on the scaled clock: at time 10, a delay of 2 is due at 12, and a pause holds it back.
  scene().addTimer(this, scene().clock().time() + seconds, std::move(fn));
}

void Component::Invoke(const std::string& method, float seconds) {
  // The name is looked up when the timer fires, so an unknown one is logged then, not here.
  Invoke(
      [this, method] {
        if (!scene().registry().call(*this, method)) log::item(LogItem::MethodUnknown, method);
      },
      seconds);
}

void Component::CancelInvoke() {
  if (gameObject_) scene().cancelTimers(this);
}

bool Component::IsInvoking() const { return gameObject_ && scene().hasTimers(this); }

void Component::readFields(const FieldReader&) {}

}  // namespace engine
