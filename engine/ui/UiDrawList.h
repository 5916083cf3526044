#pragma once
// The UI's draw list: every shown graphic under the root canvases in draw order, with the
// canvas whose batch it joins, the clip rectangles around it and its stencil use. Batching
// and hit tests both read it.
//
//   list.collect(registry.active());        // after the layout pass
//   for (const UiDrawList::Entry& e : list.entries()) ...
//
// A mask by a graphic adds an entry after its subtree (StencilPass::Pop) that lowers the
// stencil back.

#include <vector>

#include "engine/core/Rect.h"
#include "engine/ui/Canvas.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Graphic;

class UiDrawList {
 public:
  struct Clip {
    GameObject* mask;
    Rect rect;
    Canvas* stencilCanvas;  // a Mask: the stencil clips in this canvas's batch, the rect elsewhere
  };
  struct Entry {
    Graphic* graphic;
    Canvas* canvas;  // the canvas whose batch it joins
    int sortingOrder;
    int depth;
    int clipBegin, clipEnd;  // into clips()
    bool hidden;             // a graphic of a mask's object that it does not show
    StencilPass pass;
    int stencilLevel;
  };

  // Walks the root canvases among `canvases`.
  void collect(const std::vector<Canvas*>& canvases);

  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<Clip>& clips() const { return clips_; }

 private:
  void walk(GameObject* go, Canvas* batchCanvas, float scale, int stencilLevel, std::vector<Clip>& stack,
            std::vector<Entry>& out);

  std::vector<Clip> clips_;
  std::vector<Clip> stack_;  // the clips around the node being walked
  std::vector<Graphic*> graphicsScratch_;
  std::vector<Entry> entries_;
};

}  // namespace engine::ui
