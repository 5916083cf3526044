/*
 * Places the children of a scroll view's content in a row or column and moves the content so that
 * one of them shows. init comes first: it finds the scroll view and fills pagePositions_, the
 * table the later moves read; while it is empty, paging is off. Update follows a drag from start
 * to release, picks a target page and eases the content to it. The buttons start the same easing
 * through lerpToPage.
 */
#include "ui/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

// Closer than this to its page, a move toward it ends there.
constexpr float kArrived = 0.25f;

}  // namespace

void ScrollSnapRect::readFields(const engine::FieldReader& f) {
  startingPage = f.integer("startingPage", startingPage);
  fastSwipeThresholdTime = f.number("fastSwipeThresholdTime", fastSwipeThresholdTime);
  fastSwipeThresholdDistance = f.number("fastSwipeThresholdDistance", fastSwipeThresholdDistance);
  decelerationRate = f.number("decelerationRate", decelerationRate);
  if (f.has("prevButton"))
    if (engine::GameObject* n = f.node("prevButton")) prevButton = n->GetComponent<engine::ui::Button>();
  if (f.has("nextButton"))
    if (engine::GameObject* n = f.node("nextButton")) nextButton = n->GetComponent<engine::ui::Button>();
}

void ScrollSnapRect::init(int32_t start) {
  startingPage = start;
  engine::ui::ScrollRect* scroll = gameObject()->GetComponent<engine::ui::ScrollRect>();
  _scrollRectComponent = scroll;
  _scrollRectRect = engine::ui::RectTransform::of(gameObject());
  _container = scroll ? scroll->content : engine::Handle<engine::GameObject>();
  if (!scroll || !_container || !_scrollRectRect) {
    engine::log::warning("ScrollSnapRect on \"", gameObject()->name(), "\": no scroll view with a content; no pages");
    // The empty table makes setPage, lerpToPage and Update return at once, so a failed init also
    // ends the paging set up by an earlier one.
    pagePositions_.clear();
    _pageCount = 0;
    return;
  }
  _pageCount = _container->childCount();

  if (scroll->horizontal && !scroll->vertical) {
    _horizontal = true;
  } else if (!scroll->horizontal && scroll->vertical) {
    _horizontal = false;
  } else {
    engine::log::warning(kDirectionWarning);
    _horizontal = true;
  }
  // A move left over from an earlier init would pull the content off the start page.
  _lerp = false;

  // Must precede setPage, which does nothing while the table is empty.
  setPagePositions();
  setPage(startingPage);
  setPageSelection(startingPage);
  if (engine::ui::Button* next = nextButton.get()) wire(next, &ScrollSnapRect::NextScreen);
  if (engine::ui::Button* prev = prevButton.get()) wire(prev, &ScrollSnapRect::PreviousScreen);
}

void ScrollSnapRect::wire(engine::ui::Button* button, void (ScrollSnapRect::*step)()) {
  button->onClick.RemoveAllListeners();
  // The listener holds a handle, not this, so a click after the component is gone finds null and
  // does nothing.
  engine::Handle<ScrollSnapRect> self(this);
  button->onClick.AddListener([self, step] {
    if (ScrollSnapRect* pages = self.get()) (pages->*step)();
  });
}

void ScrollSnapRect::setPagePositions() {
  engine::ui::RectTransform* view = _scrollRectRect.get();
  auto* content = engine::ui::RectTransform::ensure(_container.get());
  // The cast drops the fraction: a view 1080.6 wide gets pages 1080 apart.
  const int size = static_cast<int>(_horizontal ? view->width() : view->height());
  const float s = static_cast<float>(size);
  const float length = s * static_cast<float>(_pageCount);
  // The content runs from the view's left (or top) edge, across the whole view.
  if (_horizontal) {
    content->setAnchors({0, 0}, {0, 1});
    content->setPivot({0, 0.5f});
    content->setSizeDelta({length, 0});
  } else {
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, length});
  }
  content->setAnchoredPosition({0, 0});
  pagePositions_.clear();
  for (int32_t i = 0; i < _pageCount; ++i) {
    auto* page = engine::ui::RectTransform::ensure(_container->child(i));
    const float offset = s * static_cast<float>(i);
    if (_horizontal) {
      page->setAnchors({0, 0.5f}, {0, 0.5f});
      // With s = 1080, page 2 has offset 2160 and sits at 2700, the middle of its slot; moving the
      // content to -2160 brings that slot into view.
      page->setAnchoredPosition({offset + s / 2, 0});
      pagePositions_.push_back({-offset, 0});
    } else {
      page->setAnchors({0.5f, 1}, {0.5f, 1});
      page->setAnchoredPosition({0, -(offset + s / 2)});
      // Vertical content hangs from its top edge, so later pages show as y grows.
      pagePositions_.push_back({0, offset});
    }
  }
}

void ScrollSnapRect::setPage(int32_t page) {
  if (pagePositions_.empty()) return;
  page = std::clamp(page, 0, static_cast<int32_t>(pagePositions_.size()) - 1);
  currentPage_ = page;
  setContentPosition(pagePositions_[static_cast<size_t>(page)]);
}

void ScrollSnapRect::lerpToPage(int32_t page) {
  if (pagePositions_.empty()) return;
  // A step past either end is clamped and eases back to the page already shown.
  page = std::clamp(page, 0, static_cast<int32_t>(pagePositions_.size()) - 1);
  lerpTo_ = pagePositions_[static_cast<size_t>(page)];
  _lerp = true;
  // Set when the move starts, not when it ends, so two quick clicks on next from page 1 lead to
  // page 3.
  currentPage_ = page;
  setPageSelection(page);
}

void ScrollSnapRect::setPageSelection(int32_t page) {
  // No page marks in the shipped layouts: the selection is only recorded.
  _previousPageSelectionIndex = page;
}

void ScrollSnapRect::NextScreen() { lerpToPage(currentPage_ + 1); }
void ScrollSnapRect::PreviousScreen() { lerpToPage(currentPage_ - 1); }

int32_t ScrollSnapRect::nearestPage() const {
  const engine::Vector2 at = contentPosition();
  int32_t best = 0;
  float bestDistance = INFINITY;
  for (size_t i = 0; i < pagePositions_.size(); ++i) {
    const engine::Vector2 d = pagePositions_[i] - at;
    const float distance = d.x * d.x + d.y * d.y;
    // Squared distances are enough to compare; on a tie the lower page wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

engine::Vector2 ScrollSnapRect::contentPosition() const {
  auto* content = _container ? engine::ui::RectTransform::of(_container.get()) : nullptr;
  return content ? content->anchoredPosition() : engine::Vector2{};
}

void ScrollSnapRect::setContentPosition(engine::Vector2 p) {
  if (auto* content = _container ? engine::ui::RectTransform::of(_container.get()) : nullptr)
    content->setAnchoredPosition(p);
}

void ScrollSnapRect::Update() {
  engine::ui::ScrollRect* scroll = _scrollRectComponent.get();
  if (!scroll || pagePositions_.empty()) return;
  // Unscaled time keeps the paging speed independent of the game's time scale.
  const float dt = engine::Engine::of(scene())->clock.unscaledDeltaTime();
  if (scroll->dragging()) {
    if (!wasDragging_) {
      wasDragging_ = true;
      // A new drag cancels the running move, which would otherwise fight the finger.
      _lerp = false;
      dragTime_ = 0;
      dragStart_ = contentPosition();
    }
    dragTime_ += dt;
    return;
  }
  if (wasDragging_) {
    // The drag ended: a short fast swipe steps one page its way, anything else snaps.
    wasDragging_ = false;
    const engine::Vector2 moved = contentPosition() - dragStart_;
    // Toward later pages x falls but y rises; the minus makes a negative value mean the next page
    // in both directions.
    const float along = _horizontal ? moved.x : -moved.y;
    // With the defaults, 150 units to the left in 0.2 s steps one page on; the same drag in 0.5 s
    // goes to the nearest page.
    if (dragTime_ < fastSwipeThresholdTime && std::fabs(along) > fastSwipeThresholdDistance)
      lerpToPage(along < 0 ? currentPage_ + 1 : currentPage_ - 1);
    else
      lerpToPage(nearestPage());
  }
  if (!_lerp) return;
  scroll->StopMovement();
  const engine::Vector2 at = contentPosition();
  // At rate 10 a frame of 0.016 s covers 16% of the remaining way; the cap lets a frame of 0.2 s
  // land on the page instead of passing it.
  const float t = std::min(1.0f, decelerationRate * dt);
  engine::Vector2 next = at + (lerpTo_ - at) * t;
  const engine::Vector2 left = lerpTo_ - next;
  if (left.x * left.x + left.y * left.y < kArrived * kArrived) {
    next = lerpTo_;
    _lerp = false;
  }
  setContentPosition(next);
}
