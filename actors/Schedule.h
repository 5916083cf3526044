#pragma once
// A repeating timer an actor runs in its frame: the callback fires every `duration` seconds
// of game time until the owner clears it.
//
//   actor.SetSchedule(Schedule(2.0f, [&] { ... }));
//   actor.SetSchedule(Schedule(0.5f, [&](float delta) { ... }));

#include <functional>
#include <utility>

struct Schedule {
  float ElpsedTime = 0.0f;
  float duration = 0.0f;
  std::function<void()> action;
  std::function<void(float)> actionWithDelta;

  Schedule(float duration_, std::function<void()> callback)
      : duration(duration_), action(std::move(callback)) {}
  Schedule(float duration_, std::function<void(float)> callback)
      : duration(duration_), actionWithDelta(std::move(callback)) {}

  void update(float delta) {
    ElpsedTime += delta;
    if (duration <= ElpsedTime) {
      // Copies: a callback may clear or replace the schedule that holds it.
      auto plain = action;
      auto withDelta = actionWithDelta;
      ElpsedTime = 0.0f;
      if (plain) plain();
      if (withDelta) withDelta(delta);
    }
  }
};
