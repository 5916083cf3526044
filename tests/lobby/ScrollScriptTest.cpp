// A vertical list inside a page hands drags that start mostly horizontal to the pager.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/ui/Scrollbar.h"

namespace lobbytest {
namespace {

// The first movement decides who owns the drag. Only a larger horizontal part gives it to the
// pager; at {20, 20} the tie goes to the list.
TEST_F(LobbyTest, AListPagesTheLobbyOnAMostlyHorizontalStartAndScrollsOtherwise) {
  struct Case {
    const char* name;
    engine::Vector2 first;  // the pointer's movement when the drag starts
    float lastX;
    int page;
    bool listScrolled;
  } cases[] = {{"mostly horizontal: a flick pages", {30, 5}, -40, 3, false},
               {"mostly vertical: the list only", {5, 30}, -40, 2, true},
               {"an exact diagonal: the list only", {20, 20}, -40, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter();
    engine::GameObject* list = eng_.scene.CreateObject("list", home());
    engine::ui::RectTransform::ensure(list)->setSizeDelta({600, 400});
    engine::GameObject* content = eng_.scene.CreateObject("content", list);
    engine::ui::RectTransform::ensure(content)->setSizeDelta({600, 1600});
    auto* scroll = list->AddComponent<ScrollScript>();
    scroll->content = content;
    scroll->horizontal = false;
    // Without inertia the content moves by the drag alone, so the position check at the end is
    // exact.
    scroll->inertia = false;
    // The list finds its pager while these frames run, and the drag calls below need it.
    eng_.runFrames(2, 0.1f);
    ASSERT_TRUE(scroll->NM);
    NestedScrollManager& pager = *lobby_->NM.get();
    const engine::Vector2 contentBefore = engine::ui::RectTransform::of(content)->anchoredPosition();

    engine::ui::PointerEventData e;
    e.pressPosition = {540, 900};
    e.position = e.pressPosition + c.first;
    e.delta = c.first;
    scroll->OnBeginDrag(e);
    // This step is purely vertical in every case. In the first the list must still not move, which
    // shows that the choice made at the start holds for the whole drag.
    e.position += engine::Vector2{0, 40};
    e.delta = {0, 40};
    scroll->OnDrag(e);
    EXPECT_EQ(pager.isDrag, !c.listScrolled);
    // All cases end with the same flick of -40, yet only a drag owned by the pager goes from page
    // 2 to 3.
    e.delta = {c.lastX, 0};
    scroll->OnEndDrag(e);
    EXPECT_FALSE(pager.isDrag);
    EXPECT_EQ(pager.targetIndex, c.page);
    const bool moved = !(engine::ui::RectTransform::of(content)->anchoredPosition() == contentBefore);
    EXPECT_EQ(moved, c.listScrolled);
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

}  // namespace
}  // namespace lobbytest
