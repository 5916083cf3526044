#pragma once
// The pointer and keys as the game reads them. GraphicsDevice::pollEvents fills it once
// per frame (step 1 of the frame); tests fill it by hand.
//
//   if (input.pointerDown) ...            // went down this frame
//   if (input.pointerHeld) drag(input.pointerPosition - input.pointerDelta);
//   if (input.key(Key::Left)) ...
//   for (char c : input.text) ...           // typed text, kTextBackspace, kTextSubmit, in order
//
// Mouse and touch are one pointer: the first finger only. Positions are in pixels of the
// screen, origin bottom left.

#include <string>
#include <string_view>

#include "engine/core/Vector2.h"

namespace engine {

enum class Key { Left, Right, Up, Down, Escape, Count };

// The editing keys, as they stand in Input::text among the typed characters.
inline constexpr char kTextBackspace = '\b';
inline constexpr char kTextSubmit = '\n';

struct Input {
  Vector2 pointerPosition;
  Vector2 pointerDelta;  // movement since the previous frame
  bool pointerHeld = false;
  bool pointerDown = false;  // pressed this frame
  bool pointerUp = false;    // released this frame
  bool keys[static_cast<int>(Key::Count)] = {};
  bool quitRequested = false;
  bool resized = false;  // the window changed size this frame
  // This frame's typing in the order it came: UTF-8 text with kTextBackspace and kTextSubmit
  // standing for those keys. Kept between frames so a steady frame allocates nothing.
  std::string text;

  bool key(Key k) const { return keys[static_cast<int>(k)]; }
  // Forgets the one-frame edges; called before a frame's events are read.
  void beginFrame() {
    pointerDelta = {};
    pointerDown = pointerUp = resized = false;
    text.clear();
  }
  // Typed text; control characters (line breaks, tabs) are dropped: they are keys, not text.
  void typeText(std::string_view utf8) {
    for (char c : utf8)
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
  }
  void pressBackspace() { text += kTextBackspace; }
  void pressSubmit() { text += kTextSubmit; }
  void pointerPressed(Vector2 at) {
    pointerHeld = pointerDown = true;
    pointerPosition = at;
  }
  void pointerMoved(Vector2 at) {
    pointerDelta = pointerDelta + (at - pointerPosition);
    pointerPosition = at;
  }
  void pointerReleased(Vector2 at) {
    pointerMoved(at);
    pointerHeld = false;
    pointerUp = true;
  }
};

}  // namespace engine
