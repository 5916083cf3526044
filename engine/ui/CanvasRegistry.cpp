/*
 * Holds signed-on canvases by handle and rebuilds a plain pointer list from them at each query,
 * dropping the entries that are gone on the way.
 */
#include "engine/ui/CanvasRegistry.h"

#include "engine/ui/Canvas.h"

namespace engine::ui {

void CanvasRegistry::Register(Canvas* canvas) {
  for (const auto& h : canvases_)
    if (h.get() == canvas) return;
  canvases_.push_back(canvas);
}

void CanvasRegistry::Unregister(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Handle<Canvas>& h) { return h.gone() || h.get() == canvas; });
}

const std::vector<Canvas*>& CanvasRegistry::active() {
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return h.gone(); });
  // The same vector is refilled on each call, so references from earlier calls show the new
  // contents.
  active_.clear();
  for (const auto& h : canvases_)
    if (Canvas* c = h.get(); c && c->isActiveAndEnabled()) active_.push_back(c);
  return active_;
}

}  // namespace engine::ui
