// The pager: drags snap to the page nearest the scroll position, a quick flick steps one page
// outside the tutorial, and entering a page switches the top bar.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "engine/ui/Scrollbar.h"

namespace lobbytest {
namespace {

class LobbyPagerTest : public LobbyTest {
 protected:
  NestedScrollManager& start(int page) {
    enter();
    NestedScrollManager* pager = lobby_->NM.get();
    EXPECT_NE(pager, nullptr);
    pager->targetPage = static_cast<ELobbyPage>(page);
    eng_.runFrames(2, 0.1f);
    return *pager;
  }
  // A drag from where the pager rests to `to`, ending with a last movement of `lastX` pixels.
  void drag(NestedScrollManager& pager, float to, float lastX) {
    engine::ui::PointerEventData e;
    pager.OnBeginDrag(e);
    pager.OnDrag(e);
    pager.scrollBar->setValue(to);
    e.delta = {lastX, 0};
    pager.OnEndDrag(e);
  }
};

TEST_F(LobbyPagerTest, DragsSnapAndFlicksStepOnePage) {
  struct Case {
    const char* name;
    int32_t step;  // the tutorial step; -1: none
    int from;
    float to;
    float lastX;
    int page;
  } cases[] = {
      {"a short drag snaps back", -1, 2, 0.6f, 0, 2},
      {"past the middle: the next page", -1, 2, 0.63f, 0, 3},
      {"past the middle to the left", -1, 2, 0.37f, 0, 1},
      {"a flick to the left steps right", -1, 2, 0.52f, -30, 3},
      {"a flick to the right steps left", -1, 2, 0.48f, 30, 1},
      {"18 px is not a flick", -1, 2, 0.52f, -18, 2},
      {"19 px is", -1, 2, 0.52f, -19, 3},
      {"page 0 flicked right stays", -1, 0, 0.02f, 40, 0},
      {"page 4 flicked left stays", -1, 4, 0.98f, -40, 4},
      {"a flick after changing page does not step again", -1, 2, 0.7f, -40, 3},
      {"tutorial: a flick does nothing", 0, 2, 0.52f, -40, 2},
      {"tutorial: past the middle still pages", 0, 2, 0.63f, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager().playerStep = c.step;
    NestedScrollManager& pager = start(c.from);
    EXPECT_NEAR(pager.scrollBar->value(), 0.25f * c.from, 1e-4f) << "opens on its start page";
    drag(pager, c.to, c.lastX);
    EXPECT_EQ(pager.targetIndex, c.page);
    EXPECT_FLOAT_EQ(pager.targetPos, 0.25f * c.page);
    eng_.runFrames(30, 0.1f);
    EXPECT_NEAR(pager.scrollBar->value(), 0.25f * c.page, 1e-3f) << "the scroll moves there";
    EXPECT_EQ(pager.currentPage, static_cast<ELobbyPage>(c.page));
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(LobbyPagerTest, EnteringChallengeOrDnaShowsGeneAndTheOthersEnergy) {
  NestedScrollManager& pager = start(2);
  engine::GameObject* gene = lobby_->MainUI->Find(lobbymode::TopUIGenePath);
  engine::GameObject* energy = lobby_->MainUI->Find(lobbymode::TopUiEnergyPath);
  ASSERT_TRUE(gene && energy);
  for (int page : {3, 0, 4, 1, 2}) {
    SCOPED_TRACE(page);
    pager.TabClick(page);
    eng_.runFrames(1, 0.1f);  // entered as soon as the target changes
    EXPECT_EQ(gene->activeSelf(), page >= 3);
    EXPECT_EQ(energy->activeSelf(), page < 3);
  }
}

TEST_F(LobbyPagerTest, TheStartPageIsAnnouncedOnceInTheFirstFrame) {
  int switches = 0;
  manager().OnSwitchTopUIOneParam.Subscribe([&](bool) { ++switches; });
  NestedScrollManager& pager = start(3);
  EXPECT_EQ(pager.currentPage, ELobbyPage::Challenge);
  EXPECT_EQ(switches, 1);
  eng_.runFrames(5, 0.1f);
  pager.TabClick(3);  // the current page's tab re-centres only
  eng_.runFrames(5, 0.1f);
  EXPECT_EQ(switches, 1);
}

}  // namespace
}  // namespace lobbytest
