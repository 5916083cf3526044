/*
 * Drives scroll views with pointer events and engine frames and reads back where the content ended
 * up. MakeView builds the mask, content and ScrollRect, then Drag presses and moves, and Release
 * lifts the pointer. They are kept apart so that a test can look at the view while it is still
 * held. Springing back and coasting need frames to run after the release, whereas a clamped drag
 * can be checked at once.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace engine::ui::test {
namespace {

class ScrollViews : public UiFixture {
 protected:
  // A 400 x 400 view over a content `contentSize` high, anchored to the top.
  ScrollRect* MakeView(const std::string& name, GameObject* parent, float contentHeight,
                       float contentWidth = 400) {
    Image* view = ImageNode(name, parent, {}, {400, 400});
    view->gameObject()->AddComponent<RectMask>();
    GameObject* content = Node("Content", view->gameObject());
    auto* crt = RectTransform::of(content);
    // With anchor and pivot both at the top left, the content's anchored y is exactly the distance
    // scrolled down, and its x goes negative when scrolled to the right.
    crt->setAnchors({0, 1}, {0, 1});
    crt->setPivot({0, 1});
    crt->setSizeDelta({contentWidth, contentHeight});
    crt->setAnchoredPosition({0, 0});
    auto* sv = view->gameObject()->AddComponent<ScrollRect>();
    sv->content = content;
    return sv;
  }
  // Leaves the pointer down. The first move covers 20 units along the drag to get it started, and
  // the second ends those 20 units beyond `to`, so the threshold doesn't eat into the distance
  // asked for.
  void Drag(Vector2 from, Vector2 to) {
    ui.events().pointerDown(Screen(from));
    Vector2 step = (to - from).normalized() * 20;  // past the drag threshold first
    ui.events().pointerMove(Screen(from + step));
    ui.events().pointerMove(Screen(to + step));
  }
  void Release(Vector2 at) { ui.events().pointerUp(Screen(at)); }
};

TEST_F(ScrollViews, ClampedViewStopsAtTheEndAndNormalizedPositionRoundTrips) {
  ScrollRect* sv = MakeView("Scroll View", nullptr, 1200);
  sv->horizontal = false;
  sv->movementType = MovementType::Clamped;
  EXPECT_FLOAT_EQ(sv->verticalNormalizedPosition(), 1);           // at the top
  Drag({0, -150}, {0, 1850});                                     // far past the end
  EXPECT_FLOAT_EQ(sv->contentRect()->anchoredPosition().y, 800);  // 1200 - 400 hidden
  EXPECT_FLOAT_EQ(sv->verticalNormalizedPosition(), 0);
  Release({0, 1850});
  eng.runFrames(4, 0.125f);  // no coasting past the end either
  EXPECT_FLOAT_EQ(sv->contentRect()->anchoredPosition().y, 800);
  for (float v : {0.25f, 0.5f, 1.0f, 0.0f}) {
    sv->setVerticalNormalizedPosition(v);
    EXPECT_NEAR(sv->verticalNormalizedPosition(), v, 1e-5) << v;
  }
  sv->setVerticalNormalizedPosition(0.25f);
  // 1 is the top and 0 the bottom, so 0.25 means that three quarters of the hidden 800 are
  // scrolled away: 600.
  EXPECT_FLOAT_EQ(sv->contentRect()->anchoredPosition().y, 600);
  EXPECT_FLOAT_EQ(sv->contentRect()->anchoredPosition().x, 0);  // horizontal is off
}

// The movement type is left at its default. The pull is checked while the pointer is held, and
// after the release 16 frames of 0.125 s give the content two seconds to settle within one unit of
// the top.
TEST_F(ScrollViews, ElasticViewSpringsBackAndReportsChanges) {
  ScrollRect* sv = MakeView("Scroll View", nullptr, 1200);
  sv->horizontal = false;
  int changes = 0;
  sv->onValueChanged.AddListener([&](Vector2) { ++changes; });
  Drag({0, 0}, {0, -300});  // pulls the top edge down: rubber band, less than the pointer
  float pulled = sv->contentRect()->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -300);
  Release({0, -300});
  eng.runFrames(16, 0.125f);
  EXPECT_NEAR(sv->contentRect()->anchoredPosition().y, 0, 1);
  EXPECT_GT(changes, 0);
}

TEST_F(ScrollViews, InertiaCoastsAfterAFlingAndSlowsDown) {
  // 3600 units of travel, so the fling can't reach the end and the slowing down is inertia alone.
  ScrollRect* sv = MakeView("Scroll View", nullptr, 4000);
  sv->horizontal = false;
  ui.events().pointerDown(Screen({0, -100}));
  for (int i = 1; i <= 4; ++i) {
    ui.events().pointerMove(Screen({0, -100.0f + 40 * i}));
    // A frame after each move gives the drag a duration: 40 units in 0.125 s. Without frames in
    // between there would be no time to measure a velocity over.
    eng.runFrames(1, 0.125f);
  }
  Release({0, 60});
  float atRelease = sv->contentRect()->anchoredPosition().y;
  float v0 = sv->velocity().y;
  EXPECT_GT(v0, 0);
  eng.runFrames(1, 0.125f);
  EXPECT_GT(sv->contentRect()->anchoredPosition().y, atRelease);
  EXPECT_LT(sv->velocity().y, v0);
}

// A vertical list sits inside a horizontal pager. The direction of the drag decides which one
// moves, and the other must stay exactly where it was.
TEST_F(ScrollViews, DragAcrossItsAxisIsHandedToTheParent) {
  ScrollRect* outer = MakeView("Pager", nullptr, 400, 2000);
  outer->vertical = false;
  outer->movementType = MovementType::Clamped;
  ScrollRect* inner = MakeView("List", outer->content.get(), 1200);
  auto* listRt = RectTransform::of(inner->gameObject());  // the pager's first page, filling the view
  listRt->setAnchors({0, 1}, {0, 1});
  listRt->setPivot({0, 1});
  listRt->setAnchoredPosition({0, 0});
  inner->horizontal = false;
  inner->handOffToParent = true;
  Drag({0, 0}, {-100, 5});  // mostly sideways
  // Well short of the full 100, which leaves room for the distance used up before the drag is
  // recognised and handed over.
  EXPECT_LT(outer->contentRect()->anchoredPosition().x, -70);
  EXPECT_FLOAT_EQ(inner->contentRect()->anchoredPosition().y, 0);
  Release({-100, 5});
  EXPECT_FALSE(outer->dragging());
  float pagerX = outer->contentRect()->anchoredPosition().x;
  // The second press has to land on the list, which was centred at 0 and has since shifted by the
  // pager's x.
  Vector2 listCentre{pagerX, 0};                    // the list moved with the pager's content
  Drag(listCentre, listCentre + Vector2(10, 300));  // mostly up: the list scrolls itself
  EXPECT_GT(inner->contentRect()->anchoredPosition().y, 250);
  EXPECT_FLOAT_EQ(outer->contentRect()->anchoredPosition().x, pagerX);
  Release(listCentre + Vector2(10, 300));
}

TEST_F(ScrollViews, ScrollbarFollowsTheContentAndMovesIt) {
  ScrollRect* sv = MakeView("Scroll View", nullptr, 1600);
  sv->horizontal = false;
  sv->movementType = MovementType::Clamped;
  Image* track = ImageNode("Scrollbar Vertical", nullptr, {300, 0}, {20, 400});
  auto* bar = track->gameObject()->AddComponent<Scrollbar>();
  bar->direction = SliderDirection::BottomToTop;
  bar->handleRect = Node("Handle", track->gameObject());
  sv->setVerticalScrollbar(bar);
  EXPECT_FLOAT_EQ(bar->size(), 0.25f);  // 400 of 1600 visible
  EXPECT_FLOAT_EQ(bar->value(), 1);     // at the top
  sv->setVerticalNormalizedPosition(0.5f);
  // The bar picks up the new position during a frame. In the other direction no frame is needed:
  // setValue moves the content at once.
  eng.runFrames(1, 0.125f);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  bar->setValue(0);  // the bar drives the content
  // Value 0 is the bottom, with all of the hidden 1600 - 400 units scrolled away.
  EXPECT_FLOAT_EQ(sv->contentRect()->anchoredPosition().y, 1200);
  EXPECT_FLOAT_EQ(RectTransform::of(bar->handleRect.get())->anchorMin().y, 0);
}

TEST_F(UiFixture, CopiedButtonStartsWithoutTheOriginalsListeners) {
  int clicks = 0;
  auto* b = ImageNode("btn", nullptr, {}, {200, 200})->gameObject()->AddComponent<Button>();
  b->onClick.AddListener([&] { ++clicks; });
  GameObject* copy = Instantiate(*b->gameObject(), root, InstantiateLocal::Keep);
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.listenerCount(), 0);
  // Pressed as well as counted, so a listener still reachable by some other way than the list
  // would show up in clicks.
  copy->GetComponent<Button>()->Press();
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::ui::test
