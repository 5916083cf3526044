/*
 * Turns a frame's pointer state and typing into handler calls. One record, data_, carries a
 * gesture from pointerDown through pointerMove to pointerUp, with held_ telling whether one is
 * open. The objects that take the press and the drag are picked at the press and kept in that
 * record, while the click target is looked up again at the release. Text goes by a separate path
 * to the selected object.
 */
#include "engine/ui/EventSystem.h"

#include "engine/render/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

GameObject* EventSystem::topHit(Vector2 screen, Camera** camera) {
  auto hits = ui_.RaycastAll(screen);
  if (hits.empty()) return nullptr;
  if (camera) *camera = hits[0].camera;
  return hits[0].gameObject;
}

void EventSystem::process(const Input& input) {
  // When press and release fall in one frame, the press is put where the pointer was before the
  // frame's movement. At position (50, 20) with delta (30, 0) it goes to (20, 20), and the move
  // that follows covers 30 pixels, enough for a drag at the default threshold.
  if (input.pointerDown)
    pointerDown(input.pointerPosition - (input.pointerUp ? input.pointerDelta : Vector2()));
  if (held_ && !(input.pointerDelta == Vector2::zero())) pointerMove(input.pointerPosition);
  if (input.pointerUp && held_) pointerUp(input.pointerPosition);
  // After the pointer: a press this frame may have selected the field the typing is for.
  processText(input.text);
}

void EventSystem::processText(std::string_view text) {
  size_t run = 0;  // start of the typed characters not yet sent
  // Runs one step past the end to send the last stretch. "ab", a backspace and "c" go out as three
  // calls in that order.
  for (size_t i = 0; i <= text.size(); ++i) {
    bool key = i < text.size() && (text[i] == kTextBackspace || text[i] == kTextSubmit);
    if (i < text.size() && !key) continue;
    if (i > run) sendText(text.substr(run, i - run));
    if (key) text[i] == kTextBackspace ? sendBackspace() : sendSubmit();
    run = i + 1;
  }
}

void EventSystem::pointerDown(Vector2 screen) {
  // A second press without a release first finishes the open gesture at its last position, so the
  // pressed object still gets its up.
  if (held_) pointerUp(data_.position);
  data_ = PointerEventData{};
  data_.position = data_.pressPosition = screen;
  held_ = true;
  Camera* camera = nullptr;
  GameObject* target = topHit(screen, &camera);
  data_.pointerEnter = target;
  data_.pressEventCamera = camera;
  data_.eligibleForClick = true;

  GameObject* press = handlerObject<IPointerDownHandler>(target);
  if (press)
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  else
    press = handlerObject<IPointerClickHandler>(target);
  data_.pointerPress = press;
  // Pressing elsewhere ends editing.
  if (selected() && (!press || press != selected())) SetSelected(nullptr);

  GameObject* drag = handlerObject<IDragHandler>(target);
  data_.pointerDrag = drag;
  if (drag)
    Send<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
}

void EventSystem::pointerMove(Vector2 screen) {
  if (!held_) return;
  data_.delta = screen - data_.position;
  data_.position = screen;
  GameObject* drag = data_.pointerDrag.get();
  // Without a drag handler the press stays eligible for a click, however far the pointer travels.
  if (!drag) return;
  // Measured from the press and not from the last move, so many small steps add up to a drag.
  if (!data_.dragging && (screen - data_.pressPosition).magnitude() >= dragThreshold) {
    data_.dragging = true;
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    // A drag takes the pointer from the press: no click at the release.
    GameObject* press = data_.pointerPress.get();
    // An object that takes both press and drag keeps the press and gets its up at the release,
    // though no click.
    if (press && press != drag) {
      Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
      data_.pointerPress = nullptr;
    }
    data_.eligibleForClick = false;
  }
  // The handle is read again because OnBeginDrag may have destroyed the object.
  if (data_.dragging && data_.pointerDrag.get())
    Send<IDragHandler>(data_.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::pointerUp(Vector2 screen) {
  if (!held_) return;
  // A release at a new place counts as a move first, so the threshold check and the last OnDrag
  // come before the up.
  if (!(screen == data_.position)) pointerMove(screen);
  // Cleared before any handler runs, so a nested pointerUp returns at once.
  held_ = false;
  GameObject* press = data_.pointerPress.get();
  if (press) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  GameObject* under = topHit(screen, nullptr);
  data_.pointerEnter = under;
  GameObject* clickTarget = handlerObject<IPointerClickHandler>(under);
  if (press && data_.eligibleForClick && clickTarget == press) {
    data_.clickCount = 1;
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  if (data_.dragging && data_.pointerDrag.get())
    Send<IEndDragHandler>(data_.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  data_.dragging = false;
  data_.pointerPress = nullptr;
  data_.pointerDrag = nullptr;
}

void EventSystem::SetSelected(GameObject* go) {
  GameObject* old = selected_.get();
  if (old == go) return;
  // Switched before the call, so selected() already gives the new object inside OnDeselect.
  selected_ = go;
  if (old) Send<ITextInputHandler>(old, [](ITextInputHandler& h) { h.OnDeselect(); });
}

void EventSystem::sendText(std::string_view utf8) {
  // Send returns false for a null object, so typing with nothing selected is dropped.
  Send<ITextInputHandler>(selected(), [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}
void EventSystem::sendBackspace() {
  Send<ITextInputHandler>(selected(), [](ITextInputHandler& h) { h.OnBackspace(); });
}
void EventSystem::sendSubmit() {
  Send<ITextInputHandler>(selected(), [](ITextInputHandler& h) { h.OnSubmit(); });
}

}  // namespace engine::ui
