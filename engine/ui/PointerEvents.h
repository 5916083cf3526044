#pragma once
// What the event system tells components about the pointer, and the interfaces a component
// implements to hear it (a component may implement several).
//
//   class Knob : public Component, public IPointerDownHandler, public IDragHandler { ... };
//
// Each event goes to the first component implementing it on the hit object or its parents.

#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"

namespace engine {
class GameObject;
class Camera;
}  // namespace engine

namespace engine::ui {

struct PointerEventData {
  Vector2 position;                 // screen pixels, origin bottom left
  Vector2 delta;                    // since the previous event
  Vector2 pressPosition;            // where the pointer went down
  Handle<GameObject> pointerEnter;  // topmost hit at the last event
  Handle<GameObject> pointerPress;  // receiver of up and click
  Handle<GameObject> pointerDrag;   // receiver of drag events
  Handle<Camera> pressEventCamera;  // camera of the hit canvas (none: overlay)
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Told when a press lands, before any drag starts (scroll views stop coasting).
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine::ui
