#include "engine/ui/UiDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask.h"

namespace engine::ui {

void UiDrawList::walk(GameObject* go, Canvas* batchCanvas, float scale, int stencilLevel,
                      std::vector<Clip>& stack, std::vector<Entry>& out) {
  if (go->isDestroyed() || !go->activeInHierarchy()) return;
  // One pass over the components: type checks are the expensive part of a big screen.
  Canvas* canvas = nullptr;
  RectMask* rectMask = nullptr;
  Mask* mask = nullptr;
  size_t firstGraphic = graphicsScratch_.size();
  for (const auto& comp : go->components()) {
    Component* c = comp.get();
    if (c->isDestroyed() || !c->enabled() || c == go->transform()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c))
      graphicsScratch_.push_back(g);
    else if (auto* cv = dynamic_cast<Canvas*>(c))
      canvas = canvas ? canvas : cv;
    else if (auto* rm = dynamic_cast<RectMask*>(c))
      rectMask = rectMask ? rectMask : rm;
    else if (auto* m = dynamic_cast<Mask*>(c))
      mask = mask ? mask : m;
  }
  if (canvas && (!batchCanvas || canvas->overrideSorting)) {
    if (canvas != batchCanvas) stencilLevel = 0;  // a batch of its own starts with a clear stencil
    batchCanvas = canvas;
  }
  size_t pushed = 0;
  // A mask shapes its children by its object's first graphic; without one it masks nothing.
  Graphic* maskGraphic =
      mask && firstGraphic < graphicsScratch_.size() ? graphicsScratch_[firstGraphic] : nullptr;
  bool stencilMask = batchCanvas && maskGraphic && stencilLevel < 255;
  Entry pop{};
  if (batchCanvas) {
    int clipBegin = static_cast<int>(clips_.size());
    clips_.insert(clips_.end(), stack.begin(), stack.end());
    int clipEnd = static_cast<int>(clips_.size());
    int order = batchCanvas->effectiveSortingOrder();
    StencilPass own = stencilLevel > 0 ? StencilPass::Test : StencilPass::None;
    for (size_t i = firstGraphic; i < graphicsScratch_.size(); ++i) {
      Graphic* g = graphicsScratch_[i];
      g->screenScale_ = scale;
      bool writes = stencilMask && g == maskGraphic;
      StencilPass pass = !writes                 ? own
                         : mask->showMaskGraphic ? StencilPass::Write
                                                 : StencilPass::WriteHidden;
      out.push_back({g, batchCanvas, order, static_cast<int>(out.size()), clipBegin, clipEnd,
                     mask && !mask->showMaskGraphic && !writes, pass, stencilLevel});
    }
    if (stencilMask)
      pop = {maskGraphic, batchCanvas,      order,           0, clipBegin, clipEnd,
             false,       StencilPass::Pop, stencilLevel + 1};
    if (rectMask) {
      stack.push_back({go, rectMask->clipRect(), nullptr});
      ++pushed;
    }
    if (mask) {  // hit tests stop at the mask's rectangle; drawing in its batch uses the stencil
      stack.push_back({go, mask->clipRect(), stencilMask ? batchCanvas : nullptr});
      ++pushed;
    }
  }
  graphicsScratch_.resize(firstGraphic);
  int childLevel = stencilMask ? stencilLevel + 1 : stencilLevel;
  for (int i = 0; i < go->childCount(); ++i) walk(go->child(i), batchCanvas, scale, childLevel, stack, out);
  stack.resize(stack.size() - pushed);
  if (stencilMask) {  // after the whole subtree, so later siblings see the stencil as it was
    pop.depth = static_cast<int>(out.size());
    out.push_back(pop);
  }
}

void UiDrawList::collect(const std::vector<Canvas*>& canvases) {
  entries_.clear();
  clips_.clear();
  stack_.clear();
  for (Canvas* c : canvases)
    if (c->isRootCanvas()) walk(c->gameObject(), nullptr, c->scaleFactor(), 0, stack_, entries_);
}

}  // namespace engine::ui
