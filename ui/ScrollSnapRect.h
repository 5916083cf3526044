#pragma once
// A paged scroll view: the scroll view on the same object shows one child of its content per
// page, snaps to the nearest page after a drag and steps one page on a fast swipe.
//
//   // content filled with one child per page, then:
//   auto* pages = scrollView->AddComponent<ScrollSnapRect>();   // or "ScrollSnapRect" in a layout
//   pages->nextButton = next;  pages->prevButton = prev;        // optional
//   pages->init(pageCount - 1);                                  // shows the last page at once
//
// init lays the pages out one view width (or height) apart, places the content on the
// start page at once and replaces the buttons' handlers with a step to the next or previous
// page. Both or neither direction enabled: horizontal, with a warning. Before init it does
// nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"

namespace engine::ui {
class Button;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

class ScrollSnapRect : public engine::Component {
 public:
  ENGINE_CLONEABLE(ScrollSnapRect)

  static constexpr const char* kDirectionWarning =
      "Confusing setting of horizontal/vertical direction. Default set to horizontal.";

  int32_t startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;       // seconds
  float fastSwipeThresholdDistance = 100;    // units
  float decelerationRate = 10;               // of the move toward a page, per second
  engine::Handle<engine::ui::Button> prevButton, nextButton;

  engine::Handle<engine::ui::ScrollRect> _scrollRectComponent;
  engine::Handle<engine::ui::RectTransform> _scrollRectRect;
  engine::Handle<engine::GameObject> _container;
  bool _horizontal = true;
  int32_t _pageCount = 0;
  bool _lerp = false;
  int32_t _previousPageSelectionIndex = -1;

  void init(int32_t start);
  void NextScreen();
  void PreviousScreen();
  // The page shown (or being moved to).
  int32_t currentPage() const { return currentPage_; }
  // The content positions that show each page.
  const std::vector<engine::Vector2>& pagePositions() const { return pagePositions_; }

  void Update() override;
  void readFields(const engine::FieldReader& fields) override;

 private:
  void setPagePositions();
  void setPage(int32_t page);
  void lerpToPage(int32_t page);
  int32_t nearestPage() const;
  void setPageSelection(int32_t page);
  engine::Vector2 contentPosition() const;
  void setContentPosition(engine::Vector2 p);
  void wire(engine::ui::Button* button, void (ScrollSnapRect::*step)());

  std::vector<engine::Vector2> pagePositions_;
  engine::Vector2 lerpTo_;
  int32_t currentPage_ = 0;
  bool wasDragging_ = false;
  float dragTime_ = 0;
  engine::Vector2 dragStart_;
};
