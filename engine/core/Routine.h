#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink(Sprite* s) {
//     for (;;) {
//       s->visible = !s->visible;
//       co_await engine::WaitForSeconds{0.5f};   // scaled time; stands still at timeScale 0
//     }
//   }
//   RoutineHandle h = component->StartRoutine(Blink(sprite));  // runs at once to the first wait
//   h.Stop();                                                 // or it stops with its owner
//
// Waits: NextFrame, EndOfFrame, WaitForSeconds (scaled), WaitForSecondsRealtime, and another
// Routine (`co_await Child();` runs the child at once and resumes when it has finished).
// A scaled wait resumes on the first frame whose scaled time reaches its end.

#include <coroutine>
#include <cstdint>

#include "engine/core/Handle.h"

namespace engine {

class Clock;
class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, Scaled, Realtime, Child };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    int64_t frame = 0;  // frame in which the wait began
    const Clock* clock = nullptr;
    Component* owner = nullptr;  // of the whole chain
    uint32_t routineId = 0;
    std::coroutine_handle<promise_type> child;
    std::coroutine_handle<promise_type> parent;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(handle_type h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  handle_type release() {
    handle_type h = h_;
    h_ = {};
    return h;
  }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  bool await_suspend(handle_type parent);
  void await_resume() const noexcept {}

 private:
  handle_type h_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

// One running routine of a component (the outermost frame of its chain).
struct RoutineSlot {
  uint32_t id = 0;
  Routine::handle_type handle;
  bool stopped = false;
};

// Names a started routine; stopping through it is safe after the routine or owner is gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(Component* owner, uint32_t id);
  void Stop() const;
  // True while the routine has not finished and was not stopped.
  bool running() const;
  uint32_t id() const { return id_; }
  Component* owner() const { return owner_.get(); }

 private:
  Handle<Component> owner_;
  uint32_t id_ = 0;
};

}  // namespace engine
