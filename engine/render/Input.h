#pragma once
// The pointer and keys as the game reads them. GraphicsDevice::PollEvents fills it once
// per frame (step 1 of the frame); tests fill it by hand.
//
//   if (input.pointerDown) ...            // went down this frame
//   if (input.pointerHeld) drag(input.pointerPosition - input.pointerDelta);
//   if (input.key(Key::Left)) ...
//
// Mouse and touch are one pointer: the first finger only. Positions are in pixels of the
// screen, origin bottom left.

#include "engine/core/Vector2.h"

namespace engine {

enum class Key { Left, Right, Up, Down, Escape, Count };

struct Input {
  Vector2 pointerPosition;
  Vector2 pointerDelta;  // movement since the previous frame
  bool pointerHeld = false;
  bool pointerDown = false;  // pressed this frame
  bool pointerUp = false;    // released this frame
  bool keys[static_cast<int>(Key::Count)] = {};
  bool quitRequested = false;
  bool resized = false;  // the window changed size this frame

  bool key(Key k) const { return keys[static_cast<int>(k)]; }
  // Forgets the one-frame edges; called before a frame's events are read.
  void BeginFrame() {
    pointerDelta = {};
    pointerDown = pointerUp = resized = false;
  }
  void PointerPressed(Vector2 at) {
    pointerHeld = pointerDown = true;
    pointerPosition = at;
  }
  void PointerMoved(Vector2 at) {
    pointerDelta = pointerDelta + (at - pointerPosition);
    pointerPosition = at;
  }
  void PointerReleased(Vector2 at) {
    PointerMoved(at);
    pointerHeld = false;
    pointerUp = true;
  }
};

}  // namespace engine
