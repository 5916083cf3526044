#pragma once
// The canvases a UiSystem lays out and batches: they sign on and off as they are enabled.
//
//   registry.Register(canvas);                 // twice is once
//   for (Canvas* c : registry.active()) ...    // enabled, in active objects, oldest first
//
// Entries are handles, so a canvas freed without signing off is simply dropped.

#include <vector>

#include "engine/core/Handle.h"

namespace engine::ui {

class Canvas;

class CanvasRegistry {
 public:
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  // Enabled canvases in active objects, in the order they signed on; valid until the next
  // call.
  const std::vector<Canvas*>& active();

 private:
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Canvas*> active_;
};

}  // namespace engine::ui
