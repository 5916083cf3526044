/*
 * Reads and moves a row's edges through its RectTransform, which is looked up again on each call.
 * Without one, the getters give zero and the setters do nothing, so a zero result may also mean a
 * missing rectangle. The edges depend on the current height, so the list controller sets a shown
 * row's height before placing it.
 */
#include "ui/UIRecycleView.h"

namespace UI {

engine::ui::RectTransform* UIRecycleViewCellBase::CachedRectTransform() const {
  return engine::ui::RectTransform::of(gameObject());
}

float UIRecycleViewCellBase::Height() const {
  engine::ui::RectTransform* rect = CachedRectTransform();
  return rect ? rect->height() : 0.0f;
}

void UIRecycleViewCellBase::setHeight(float height) {
  if (engine::ui::RectTransform* rect = CachedRectTransform()) rect->SetSizeWithCurrentAnchors(1, height);
}

engine::Vector2 UIRecycleViewCellBase::Top() const {
  engine::ui::RectTransform* rect = CachedRectTransform();
  if (!rect) return {};
  const engine::Vector2 at = rect->anchoredPosition();
  // With an anchored y of -50 and a local yMax of 20, the top is -30.
  return {at.x, at.y + rect->rect().yMax()};
}

void UIRecycleViewCellBase::setTop(engine::Vector2 top) {
  engine::ui::RectTransform* rect = CachedRectTransform();
  if (!rect) return;
  // Undoes the sum in Top: a top of -30 with yMax 20 gives -50. The point's own x is ignored.
  rect->setAnchoredPosition({rect->anchoredPosition().x, top.y - rect->rect().yMax()});
}

engine::Vector2 UIRecycleViewCellBase::Bottom() const {
  engine::ui::RectTransform* rect = CachedRectTransform();
  if (!rect) return {};
  const engine::Vector2 at = rect->anchoredPosition();
  return {at.x, at.y + rect->rect().yMin()};
}

void UIRecycleViewCellBase::setBottom(engine::Vector2 bottom) {
  engine::ui::RectTransform* rect = CachedRectTransform();
  if (!rect) return;
  rect->setAnchoredPosition({rect->anchoredPosition().x, bottom.y - rect->rect().yMin()});
}

namespace recycle_detail {

// On null the controller leaves the content size and visible band as they were.
engine::ui::RectTransform* contentOf(const engine::GameObject* scrollView) {
  auto* scroll = scrollView ? scrollView->GetComponent<engine::ui::ScrollRect>() : nullptr;
  return scroll ? scroll->contentRect() : nullptr;
}

void hide(engine::GameObject* node) {
  if (node) node->SetActive(false);
}

}  // namespace recycle_detail

}  // namespace UI
