#include "engine/core/Routine.h"

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // Exceptions never cross the frame loop: the routine ends here.
  log::error("a routine ended by an exception");
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(handle_type parent) {
  auto& child = h_.promise();
  child.parent = parent;
  child.clock = parent.promise().clock;
  child.owner = parent.promise().owner;
  child.routineId = parent.promise().routineId;
  parent.promise().child = h_;
  parent.promise().wait = WaitKind::Child;
  h_.resume();
  if (!h_.done()) return true;
  parent.promise().child = {};
  // The child may have stopped the chain (or hidden its owner) before finishing: then the
  // parent stays suspended and is freed with the chain.
  Component* owner = child.owner;
  if (owner && !owner->isRoutineRunning(child.routineId)) return true;
  parent.promise().wait = WaitKind::None;
  return false;  // carry straight on in the parent
}

void NextFrame::await_suspend(Routine::handle_type h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::NextFrame;
  p.frame = p.clock ? p.clock->frameCount() : 0;
}

void EndOfFrame::await_suspend(Routine::handle_type h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::EndOfFrame;
  p.frame = p.clock ? p.clock->frameCount() : 0;
}

void WaitForSeconds::await_suspend(Routine::handle_type h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Scaled;
  p.until = (p.clock ? p.clock->time() : 0.0) + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::handle_type h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Realtime;
  p.until = (p.clock ? p.clock->realtimeSinceStartup() : 0.0) + seconds;
}

RoutineHandle::RoutineHandle(Component* owner, uint32_t id) : owner_(owner), id_(id) {}

void RoutineHandle::Stop() const {
  if (Component* c = owner_.get()) c->StopRoutine(*this);
}

bool RoutineHandle::running() const {
  Component* c = owner_.get();
  return c && c->isRoutineRunning(id_);
}

}  // namespace engine
