/*
 * Loads a popup from a layout resource and checks its placement, its localised labels and a click
 * on its button, then checks that live copies keep their rectangles. The loading tests share the
 * fixture's localize hook, which has to be in place before a layout is loaded because label texts
 * are replaced on the way in. Copies are compared with their originals, and some tests run a frame
 * first so that replaced transforms are gone.
 */
#include <gtest/gtest.h>

#include <map>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace engine::ui::test {
namespace {

class LayoutFiles : public UiFixture {
 protected:
  LayoutFiles() {
    // A key without a translation comes back unchanged, so a missing entry shows the key instead
    // of an empty label.
    ui.localize = [this](const std::string& key) {
      auto it = korean.find(key);
      return it == korean.end() ? key : it->second;
    };
  }
  // Without a parent the popup goes under the fixture's root; any failure to load shows up as a
  // null result.
  GameObject* Load(LayoutPlacement placement, GameObject* parent = nullptr) {
    return loadLayout(eng.resources, eng.scene, "ui/test/popup_notice", parent ? parent : root, placement);
  }
  std::map<std::string, std::string> korean{{"Try Again", "다시 시도"}, {"Notice", "공지"}};
};

TEST_F(LayoutFiles, InstanceIsStretchedNamedWithoutCloneAndLocalised) {
  GameObject* popup = Load(LayoutPlacement::Stretch);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name(), "popup_notice");
  auto* rt = RectTransform::of(popup);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(rt->rect().size(), RectTransform::of(root)->rect().size());
  EXPECT_EQ(popup->Find("panel/btn_bottom/btn_yes/Label")->GetComponent<Label>()->text(), "다시 시도");
  EXPECT_EQ(popup->Find("panel/title")->GetComponent<Label>()->text(), "공지");
  // An inactive label keeps its key.
  EXPECT_EQ(popup->Find("panel/hint")->GetComponent<Label>()->text(), "Try Again");
  // The inactive hint is not counted, which leaves three.
  EXPECT_EQ(activeLabels(popup).size(), 3u);
  // Field values reached the components.
  auto* body = popup->Find("panel/body");
  // The panel is 900 by 820; the body is stretched inside it, and its margins take 120 off the
  // width and 380 off the height.
  EXPECT_EQ(RectTransform::of(body)->rect().size(), Vector2(900 - 120, 820 - 380));
  EXPECT_FALSE(body->GetComponent<Label>()->raycastTarget);
  // A stretched child with no position of its own sits on its parent's centre (0 to 130 high).
  EXPECT_FLOAT_EQ(RectTransform::of(popup->Find("panel/btn_bottom/btn_yes"))->localPosition.y, 65);
}

TEST_F(LayoutFiles, KeptAnchorsAndAWorkingButton) {
  GameObject* holder = Node("holder", nullptr, {}, {500, 500});
  GameObject* popup = Load(LayoutPlacement::KeepAnchors, holder);
  auto* rt = RectTransform::of(popup);
  EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0.5f));
  // The holder is only 500 by 500, so this size comes from the file and not from the parent.
  EXPECT_EQ(rt->rect().size(), Vector2(1080, 1920));
  EXPECT_EQ(rt->localPosition, Vector3(0, 0, 0));
  int clicks = 0;
  popup->Find("panel/btn_bottom/btn_yes")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The button: 420 x 130, 50 above the bottom of the 820-high panel.
  ui.events().pointerDown(Screen({0, -410 + 50 + 65}));
  // The panel is centred, so its bottom is at -410; 50 of gap and half the button's height of 130
  // give -295, the middle of the button.
  ui.events().pointerUp(Screen({0, -410 + 50 + 65}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(LayoutFiles, MissingLayoutGivesNothingAndLogsItsName) {
  LogCapture log;
  EXPECT_EQ(loadLayout(eng.resources, eng.scene, "ui/test/no_such_layout", root, LayoutPlacement::Stretch),
            nullptr);
  // A null result alone would not say why, so the log entry is checked too.
  EXPECT_TRUE(log.has(LogItem::ResourceMissing));
}

TEST_F(LayoutFiles, LiveCopyKeepsRectTransformsAndItsOwnButtonTarget) {
  GameObject* popup = Load(LayoutPlacement::Stretch);
  GameObject* copy = Instantiate(*popup, root, InstantiateLocal::Keep);
  eng.runFrames(1, 0.25f);  // the replaced plain transforms are freed
  GameObject* yes = copy->Find("panel/btn_bottom/btn_yes");
  ASSERT_NE(RectTransform::of(yes), nullptr);
  EXPECT_EQ(RectTransform::of(yes)->rect().size(), Vector2(420, 130));
  // The copied reference must lead to the copy's own graphic; pointing at the original's would
  // tint the wrong button.
  EXPECT_EQ(yes->GetComponent<Button>()->targetGraphic.get(), yes->GetComponent<Graphic>());
}

// Here the layout pass has already run before copying, so the copy must carry over the rectangle's
// settings along with the computed position.
TEST_F(LayoutFiles, LiveCopyOfALaidOutNodeKeepsItsRectangle) {
  GameObject* popup = Load(LayoutPlacement::Stretch);
  ui.updateLayout();
  GameObject* title = popup->Find("panel/title");
  GameObject* copy = Instantiate(*title, title->parent(), InstantiateLocal::Keep);
  eng.runFrames(1, 0.25f);
  auto* a = RectTransform::of(title);
  auto* b = RectTransform::of(copy);
  ASSERT_NE(b, nullptr);
  // Rules out comparing the title with itself, which would make the checks below pass for nothing.
  EXPECT_NE(a, b);
  EXPECT_EQ(b->anchorMin(), a->anchorMin());
  EXPECT_EQ(b->anchorMax(), a->anchorMax());
  EXPECT_EQ(b->pivot(), a->pivot());
  EXPECT_EQ(b->anchoredPosition(), Vector2(0, -40));
  EXPECT_EQ(b->sizeDelta(), a->sizeDelta());
  EXPECT_EQ(b->rect().size(), Vector2(900 - 80, 90));
  // Both share one parent and the same settings, so even their world corners must agree exactly.
  EXPECT_EQ(b->GetWorldCorners(), a->GetWorldCorners());
  // The transform itself carries the rectangle: the copy has no extra components.
  EXPECT_EQ(copy->components().size(), title->components().size());
}

TEST_F(UiFixture, LiveCopyOfNodesMadeInCodeKeepsTheirRectangles) {
  GameObject* row = Node("row", nullptr, {0, 300}, {600, 120});
  GameObject* icon = Node("icon", row, {}, {80, 80});
  // Anchored to the middle of the row's left edge, so the icon's local x depends on the row's
  // width: -300 + 60 = -240 at first.
  RectTransform::of(icon)->setAnchors({0, 0.5f}, {0, 0.5f});
  RectTransform::of(icon)->setAnchoredPosition({60, 0});
  GameObject* copy = Instantiate(*row, root, InstantiateLocal::Keep);
  // Right away, before any layout pass: the copy's values match the original's.
  auto* copyIcon = RectTransform::of(copy->Find("icon"));
  ASSERT_NE(copyIcon, nullptr);
  EXPECT_EQ(copyIcon->anchorMin(), Vector2(0, 0.5f));
  EXPECT_EQ(copyIcon->anchoredPosition(), Vector2(60, 0));
  EXPECT_EQ(copyIcon->localPosition, RectTransform::of(icon)->localPosition);
  // Widening the copy to 800 moves its left edge to -400 and its icon to -340. An icon still tied
  // to the original row would stay at -240.
  RectTransform::of(copy)->setSizeDelta({800, 120});  // and it follows its own parent
  EXPECT_FLOAT_EQ(copyIcon->localPosition.x, -400 + 60);
}

}  // namespace
}  // namespace engine::ui::test
