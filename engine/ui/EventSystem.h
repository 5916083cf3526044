#pragma once
// Routes the primary pointer (mouse or first touch) to UI components.
//
//   ui.events().process(input);              // once a frame; UiSystem does it when given input
//   ui.events().pointerDown({x, y});          // or drive it directly (tests, replays)
//   ui.events().pointerMove({x, y + 30});
//   ui.events().pointerUp({x, y + 30});
//   ui.events().sendText("abc");             // typed text to the selected input field
//
// Process also hands the frame's typing (Input::text) to the selected object, after the
// pointer, in the order it was typed.
//
// A press goes to the first object, from the topmost hit up its parents, with a down (or
// else click) handler; a drag goes to the first with a drag handler once the pointer moved
// dragThreshold pixels, and then the press gets its up without a click. A click reaches the
// pressed object only when the release lands on it again.

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
struct Input;
}

namespace engine::ui {

class UiSystem;

// For the selected object: typed text and editing keys.
struct ITextInputHandler {
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(std::string_view utf8) = 0;
  virtual void OnBackspace() = 0;
  virtual void OnSubmit() = 0;
  virtual void OnDeselect() = 0;
};

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : ui_(ui) {}

  float dragThreshold = 10;  // pixels

  void process(const Input& input);
  void pointerDown(Vector2 screen);
  void pointerMove(Vector2 screen);
  void pointerUp(Vector2 screen);

  bool pointerHeld() const { return held_; }
  const PointerEventData& pointer() const { return data_; }
  GameObject* selected() const { return selected_.get(); }
  void SetSelected(GameObject* go);

  void sendText(std::string_view utf8);
  void sendBackspace();
  void sendSubmit();

  // The first object from `from` up its parents with an enabled T component.
  template <class T>
  static GameObject* handlerObject(GameObject* from) {
    for (GameObject* g = from; g; g = g->parent())
      if (first<T>(g)) return g;
    return nullptr;
  }
  // Calls fn on every enabled T component of go.
  template <class T, class Fn>
  static bool Send(GameObject* go, Fn fn) {
    if (!go || go->isDestroyed() || !go->activeInHierarchy()) return false;
    bool any = false;
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (c->isDestroyed() || !c->enabled()) continue;
      if (T* t = dynamic_cast<T*>(c)) {
        fn(*t);
        any = true;
      }
    }
    return any;
  }

 private:
  template <class T>
  static T* first(GameObject* g) {
    if (!g->activeInHierarchy()) return nullptr;
    for (const auto& c : g->components())
      if (!c->isDestroyed() && c->enabled())
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  GameObject* topHit(Vector2 screen, Camera** camera);
  void processText(std::string_view text);

  UiSystem& ui_;
  PointerEventData data_;
  bool held_ = false;
  Handle<GameObject> selected_;
};

}  // namespace engine::ui
