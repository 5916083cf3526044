#pragma once
// The text clipboard. The program hands in the desktop's clipboard when it has a window;
// without one (headless runs, tests) the text is only kept here.
//
//   engine::Clipboard clipboard;
//   clipboard.system = [](const std::string& t) { return SDL_SetClipboardText(t.c_str()) == 0; };
//   eng.services.set(&clipboard);
//   clipboard.SetText("12345");        // false: the desktop refused it (the text is kept anyway)
//   clipboard.text();                  // "12345"
//
// Main thread only.

#include <functional>
#include <string>

namespace engine {

class Clipboard {
 public:
  std::function<bool(const std::string&)> system;  // empty: nothing beyond this object

  bool SetText(const std::string& text);
  const std::string& text() const { return text_; }
  int copies() const { return copies_; }

 private:
  std::string text_;
  int copies_ = 0;
};

}  // namespace engine
