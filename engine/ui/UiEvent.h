#pragma once
// A list of listeners, as widgets expose them.
//
//   int id = button->onClick.AddListener([] { ... });
//   button->onClick.RemoveListener(id);
//   button->onClick.RemoveAllListeners();     // before wiring a rebuilt screen
//   button->onClick.Invoke();
//
// Invoke calls a snapshot, so a listener may add, remove or clear listeners safely. A copy
// (a widget in a copied layout) starts with no listeners: they belong to whoever added them.

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) {
    listeners_.clear();
    return *this;
  }

  int AddListener(Listener fn) {
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
      if (fn) fn(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine::ui
