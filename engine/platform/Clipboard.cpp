/*
 * Keeps the text and counts the copy before asking the desktop, so a refusal loses neither.
 */
#include "engine/platform/Clipboard.h"

#include "engine/core/Log.h"

namespace engine {

bool Clipboard::SetText(const std::string& text) {
  text_ = text;
  ++copies_;
  if (!system) return true;
  if (system(text)) return true;
  log::warning("clipboard: the desktop did not take the text");
  return false;
}

}  // namespace engine
