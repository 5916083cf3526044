/*
 * Checks how anchors, pivot, anchored position and size delta turn into a rect and a local
 * position, and how a change higher up reaches the nodes below. The table cases set all the inputs
 * on a child of a 400 x 200 parent and compare the results with numbers worked out by hand. The
 * later tests go the other way, from offsets or a world position back to the stored values, and
 * resize the parent to see what stays fixed. The last one covers the root, whose size comes from
 * the screen and the canvas scale.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace engine::ui::test {
namespace {

struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expectedRect;      // local, relative to the pivot
  Vector2 expectedLocal;  // localPosition x, y under a 400 x 200 parent centred pivot
  // The lower-left corner measured from anchorMin, and below it the upper-right corner measured
  // from anchorMax. Their difference is sizeDelta: in the centred case (60, 45) - (-40, -5) =
  // (100, 50).
  Vector2 expectedOffsetMin;
  Vector2 expectedOffsetMax;
};

// Combines the UI fixture with a parameter, so each case runs as its own test on a newly built
// canvas.
class RectTransformCases : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(RectTransformCases, RectAndPlacementFollowAnchors) {
  const AnchorCase& c = GetParam();
  GameObject* parent = Node("parent", nullptr, {}, {400, 200});
  GameObject* go = Node("child", parent);
  auto* rt = RectTransform::of(go);
  rt->setAnchors(c.anchorMin, c.anchorMax);
  rt->setPivot(c.pivot);
  rt->setSizeDelta(c.sizeDelta);
  rt->setAnchoredPosition(c.anchoredPosition);
  EXPECT_EQ(rt->rect(), c.expectedRect);
  EXPECT_FLOAT_EQ(rt->localPosition.x, c.expectedLocal.x);
  EXPECT_FLOAT_EQ(rt->localPosition.y, c.expectedLocal.y);
  EXPECT_EQ(rt->offsetMin(), c.expectedOffsetMin);
  EXPECT_EQ(rt->offsetMax(), c.expectedOffsetMax);
}

// topLeftCorner, worked through: anchor (0, 1) lies at (-200, 100) from the parent's centre, and
// adding (5, -5) gives (-195, 95). With the pivot at the top left, the 60 x 30 rect runs from (0,
// -30), so the offsets are (5, -5 - 30) = (5, -35) and (5 + 60, -5) = (65, -5). Where the anchors
// are apart, sizeDelta is added to the span between them: stretched gets 400 - 20 = 380 by 200 -
// 40 = 160.
INSTANTIATE_TEST_SUITE_P(Anchors, RectTransformCases,
                         ::testing::Values(AnchorCase{"centred",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {10, 20},
                                                      {100, 50},
                                                      {-50, -25, 100, 50},
                                                      {10, 20},
                                                      {-40, -5},
                                                      {60, 45}},
                                           AnchorCase{"stretched",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-20, -40},
                                                      {-190, -80, 380, 160},
                                                      {0, 0},
                                                      {10, 20},
                                                      {-10, -20}},
                                           AnchorCase{"pivotBottomLeft",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {100, 50},
                                                      {0, 0, 100, 50},
                                                      {0, 0},
                                                      {0, 0},
                                                      {100, 50}},
                                           AnchorCase{"topLeftCorner",
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {5, -5},
                                                      {60, 30},
                                                      {0, -30, 60, 30},
                                                      {-195, 95},
                                                      {5, -35},
                                                      {65, -5}},
                                           AnchorCase{"stretchedWidthOnly",
                                                      {0, 0.5f},
                                                      {1, 0.5f},
                                                      {0.5f, 1},
                                                      {0, 0},
                                                      {0, 40},
                                                      {-200, -40, 400, 40},
                                                      {0, 0},
                                                      {0, -40},
                                                      {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three levels deep: the panel has a fixed size, the inner node stretches with a margin of 10, and
// the corner node hangs on the inner node's top right.
TEST_F(UiFixture, OffsetsStretchAndNestedChildFollowsParentResize) {
  GameObject* parent = Node("panel", nullptr, {}, {400, 200});
  GameObject* child = Node("inner", parent);
  auto* crt = RectTransform::of(child);
  crt->setAnchors({0, 0}, {1, 1});
  crt->setOffsets({10, 10}, {-10, -10});
  EXPECT_EQ(crt->rect(), Rect(-190, -90, 380, 180));
  GameObject* corner = Node("corner", child, {}, {20, 20});
  auto* cornerRt = RectTransform::of(corner);
  cornerRt->setAnchors({1, 1}, {1, 1});
  // Half of the inner width of 380, because the anchor is the right edge and the anchored position
  // is zero.
  EXPECT_FLOAT_EQ(cornerRt->localPosition.x, 190);
  // The parent grows: every level below follows at once.
  RectTransform::of(parent)->setSizeDelta({600, 300});
  EXPECT_EQ(crt->rect(), Rect(-290, -140, 580, 280));
  EXPECT_FLOAT_EQ(cornerRt->localPosition.x, 290);
  EXPECT_FLOAT_EQ(cornerRt->localPosition.y, 140);
  auto world = cornerRt->GetWorldCorners();
  // Top-right corner of the corner node; the canvas centre sits at (540, 960) on screen.
  EXPECT_FLOAT_EQ(world[2].x, 540 + 300);
  EXPECT_FLOAT_EQ(world[2].y, 960 + 150);
}

// A position written from outside has to be stored relative to the anchor, or the next layout
// change would move the node to the wrong place.
TEST_F(UiFixture, DirectLocalPositionWriteBecomesTheAnchoredPosition) {
  GameObject* parent = Node("panel", nullptr, {}, {400, 200});
  auto* rt = RectTransform::of(Node("number", parent));
  rt->setAnchors({1, 1}, {1, 1});
  rt->setPosition({540 + 50, 960 + 60, 0});  // a damage number placed in world space
  // The node is at (50, 60) from the panel's centre and its anchor at (200, 100), which leaves
  // (-150, -40).
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-150, -40));
  RectTransform::of(parent)->setSizeDelta({600, 200});
  // The right edge is now at 300, and 300 - 150 = 150.
  EXPECT_FLOAT_EQ(rt->localPosition.x, 150);  // still 150 left of the right edge
}

TEST_F(UiFixture, RootCanvasFitsTheScreenThroughTheReferenceResolution) {
  ui.setScreenSize(540, 1170);  // half the width of the reference, a taller shape
  ui.updateLayout();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  // The root is measured in reference units, the screen size divided by the scale: 540 / 0.5 =
  // 1080 and 1170 / 0.5 = 2340.
  EXPECT_EQ(RectTransform::of(root)->rect().size(), Vector2(1080, 2340));
  canvas->matchWidthOrHeight = 1;  // follow the height instead
  ui.updateLayout();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1170.0f / 1920.0f);
}

}  // namespace
}  // namespace engine::ui::test
