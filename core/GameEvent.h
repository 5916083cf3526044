#pragma once
// An application event: a list of handlers, run in the order they were added.
//
//   EventToken t = gm.OnEnergyChanged.Subscribe([this] { RefreshTopUI(); });
//   if (gm.OnEnergyChanged.HasListeners()) gm.OnEnergyChanged.Fire();   // firing code checks
//   gm.OnEnergyChanged.Unsubscribe(t);                                    // exactly that one
//
//   EventSubscriptions subs(gm.eventsLifetime());     // a screen's set, removed in one call
//   subs.Add(gm.OnCurrencyChanged, [this] { RefreshTopUI(); });
//   subs.Clear();                                      // also done by its destructor
//
// Fire runs the handlers that were subscribed when it began, so a handler may unsubscribe
// itself or another. Main thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"

struct EventToken {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(EventToken, EventToken) = default;
};

template <class... Args>
class GameEvent {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Subscribe(Handler handler) {
    if (!handler) return {};
    EventToken token{++lastId_};
    handlers_.push_back({token, std::move(handler)});
    return token;
  }
  // Removes the handler of that token; false when it is not subscribed.
  bool Unsubscribe(EventToken token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == token) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  bool HasListeners() const { return !handlers_.empty(); }
  std::size_t listenerCount() const { return handlers_.size(); }

  void Fire(Args... args) {
    auto snapshot = handlers_;
    for (auto& [token, handler] : snapshot) handler(args...);
  }

 private:
  std::vector<std::pair<EventToken, Handler>> handlers_;
  uint64_t lastId_ = 0;
};

// An event set by assignment: the last handler assigned replaces any earlier one. Given
// the owner's token, the handler does nothing once that owner is gone.
class AssignedEvent {
 public:
  void Assign(std::function<void()> handler) {
    handler_ = std::move(handler);
    owned_ = false;
  }
  void Assign(std::function<void()> handler, engine::LifeToken owner) {
    handler_ = std::move(handler);
    owner_ = std::move(owner);
    owned_ = true;
  }
  // Clears it only while `owner`'s handler is the one assigned.
  void ClearIf(const engine::LifeToken& owner) {
    if (owned_ && owner_ == owner) Clear();
  }
  void Clear() {
    handler_ = nullptr;
    owner_.reset();
    owned_ = false;
  }
  bool HasListeners() const { return handler_ && (!owned_ || owner_.alive()); }
  void Fire() {
    if (!HasListeners()) return;
    auto handler = handler_;  // the handler may assign another
    handler();
  }

 private:
  std::function<void()> handler_;
  engine::LifeToken owner_;
  bool owned_ = false;
};

// The handlers one owner added to events of one set, removed together; safe when the
// events are gone first.
class EventSubscriptions {
 public:
  explicit EventSubscriptions(engine::LifeToken events) : events_(std::move(events)) {}
  ~EventSubscriptions() { Clear(); }
  EventSubscriptions(const EventSubscriptions&) = delete;
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;

  template <class... Args, class F>
  void Add(GameEvent<Args...>& event, F&& handler) {
    EventToken token = event.Subscribe(std::forward<F>(handler));
    removers_.push_back([&event, token] { event.Unsubscribe(token); });
  }
  void Clear() {
    if (events_.alive())
      for (auto& remove : removers_) remove();
    removers_.clear();
  }
  std::size_t size() const { return removers_.size(); }

 private:
  engine::LifeToken events_;
  std::vector<std::function<void()>> removers_;
};
