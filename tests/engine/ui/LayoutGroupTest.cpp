#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"

namespace engine::ui::test {
namespace {

class LayoutGroups : public UiFixture {
 protected:
  // The top-left corner of a child in its parent's rect space.
  static Vector2 TopLeft(GameObject* child) {
    auto* rt = RectTransform::of(child);
    Rect r = rt->rect();
    return {rt->localPosition.x + r.xMin(), rt->localPosition.y + r.yMax()};
  }
};

TEST_F(LayoutGroups, GridPlacesAddedChildrenInRows) {
  GameObject* inv = Node("inventory", nullptr, {}, {340, 400});
  auto* grid = inv->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {10, 5};
  grid->padding = {10, 10, 10, 10};
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Node("cell" + std::to_string(i), inv, {}, {1, 1}));
  eng.runFrames(1, 0.25f);  // layout runs once a frame, before rendering
  // Three columns fit in 340 - 20: two rows, filled left to right.
  const Vector2 expected[5] = {{-160, 190}, {-50, 190}, {60, 190}, {-160, 105}, {-50, 105}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(TopLeft(cells[i]), expected[i]) << "cell " << i;
    EXPECT_EQ(RectTransform::of(cells[i])->rect().size(), Vector2(100, 80));
  }
  // A sixth child fills the second row; a destroyed one frees its cell the same frame.
  cells.push_back(Node("cell5", inv, {}, {1, 1}));
  eng.scene.Destroy(cells[0]);
  eng.runFrames(1, 0.25f);
  EXPECT_EQ(TopLeft(cells[1]), Vector2(-160, 190));
  EXPECT_EQ(TopLeft(cells[5]), Vector2(-50, 105));  // fifth of the five left
}

// Cell sizes and counts from a layout file that no int can hold still give a sane grid.
TEST_F(LayoutGroups, GridWithExtremeCellSizesAndCountsFromData) {
  struct Case {
    const char* name;
    Vector2 cellSize;
    GridAxis startAxis;
    GridConstraint constraint;
    int constraintCount;
    bool oneRow;  // else one column
  };
  const Case cases[] = {
      {"tiny cells fit every child in the row",
       {1e-7f, 80},
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       2,
       true},
      {"tiny cells fit every child in the column",
       {80, 1e-7f},
       GridAxis::Vertical,
       GridConstraint::Flexible,
       2,
       false},
      {"a huge row count", {100, 80}, GridAxis::Horizontal, GridConstraint::FixedRowCount, 2147483647, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* inv = Node("inventory", nullptr, {}, {340, 400});
    auto* grid = inv->AddComponent<GridLayoutGroup>();
    grid->cellSize = c.cellSize;
    grid->startAxis = c.startAxis;
    grid->constraint = c.constraint;
    grid->constraintCount = c.constraintCount;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(Node("cell" + std::to_string(i), inv, {}, {1, 1}));
    ui.updateLayout();
    for (int i = 1; i < 3; ++i) {
      if (c.oneRow)
        EXPECT_EQ(TopLeft(cells[i]).y, TopLeft(cells[0]).y) << "cell " << i;
      else
        EXPECT_EQ(TopLeft(cells[i]).x, TopLeft(cells[0]).x) << "cell " << i;
    }
    eng.scene.Destroy(inv);
    eng.runFrames(1, 0.25f);
  }
}

TEST_F(LayoutGroups, VerticalGroupWithFitterGrowsWithItsChildren) {
  GameObject* content = Node("content", nullptr, {}, {300, 10});
  auto* rt = RectTransform::of(content);
  rt->setPivot({0.5f, 1});
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  group->spacing = 10;
  group->padding = {0, 0, 20, 20};
  group->childControlHeight = true;
  group->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i)
    Node("row" + std::to_string(i), content)->AddComponent<LayoutElement>()->preferredHeight = 50;
  eng.runFrames(1, 0.25f);
  // 20 + 3 * 50 + 2 * 10 + 20
  EXPECT_FLOAT_EQ(rt->rect().height, 210);
  EXPECT_FLOAT_EQ(TopLeft(content->child(2)).y, -20 - 2 * 60);
  // Inactive rows take no room.
  content->child(1)->SetActive(false);
  eng.runFrames(1, 0.25f);
  EXPECT_FLOAT_EQ(rt->rect().height, 150);
}

TEST_F(LayoutGroups, HorizontalGroupSharesExtraWidthWhenControllingChildren) {
  GameObject* bar = Node("bar", nullptr, {}, {320, 60});
  auto* group = bar->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 20;
  group->childControlWidth = true;
  group->childControlHeight = true;
  for (int i = 0; i < 3; ++i)
    Node("tab" + std::to_string(i), bar)->AddComponent<LayoutElement>()->preferredWidth = 60;
  ui.updateLayout();
  // 320 - 2 * 20 spacing = 280 over three: each 60 plus a third of the 100 left.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(RectTransform::of(bar->child(i))->rect().width, 60 + 100.0f / 3, 1e-3);
    EXPECT_FLOAT_EQ(RectTransform::of(bar->child(i))->rect().height, 60);
  }
  EXPECT_NEAR(TopLeft(bar->child(2)).x, -160 + 2 * (60 + 100.0f / 3 + 20), 1e-3);
}

// A column type of the game's own: the pass knows groups by their base, not by a list.
class Column : public VerticalLayoutGroup {};

// One pass must settle every level below a node that its fitter grows: each node is placed
// in its parent's rectangle as the pass left it, not as it was before.
TEST_F(LayoutGroups, OnePassSettlesEveryLevelBelowAGrowingFitter) {
  GameObject* panel = Node("panel", nullptr, {}, {400, 100});
  GameObject* content = Node("content", panel);
  auto* rt = RectTransform::of(content);
  rt->setAnchors({0, 1}, {1, 1});  // the panel's width, hanging from its top
  rt->setPivot({0.5f, 1});
  rt->setOffsets({0, -10}, {0, 0});
  auto* column = content->AddComponent<Column>();
  column->childControlHeight = true;
  column->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  std::vector<GameObject*> marks;
  for (int i = 0; i < 3; ++i) {
    GameObject* row = Node("row" + std::to_string(i), content);
    row->AddComponent<LayoutElement>()->preferredHeight = 50;
    // A mark in each row's lower-left corner, and one in the content's.
    GameObject* mark = Node("mark", row, {}, {10, 10});
    RectTransform::of(mark)->setAnchors({0, 0}, {0, 0});
    marks.push_back(mark);
  }
  GameObject* foot = Node("foot", content, {}, {10, 10});
  foot->AddComponent<LayoutElement>()->ignoreLayout = true;
  RectTransform::of(foot)->setAnchors({0, 0}, {0, 0});
  marks.push_back(foot);

  ui.updateLayout();
  EXPECT_FLOAT_EQ(rt->rect().height, 150);
  // Rows go down from the panel's top (50); the content's foot is 150 below it.
  const float markY[] = {0, -50, -100, -100};
  std::vector<Vector3> placed;
  for (size_t i = 0; i < marks.size(); ++i) {
    SCOPED_TRACE(i);
    Vector3 p = marks[i]->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 540 - 200);
    EXPECT_FLOAT_EQ(p.y, 960 + markY[i]);
    placed.push_back(p);
  }
  // A second pass over the settled screen moves nothing.
  ui.updateLayout();
  for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i]->transform()->position(), placed[i]) << i;
}

}  // namespace
}  // namespace engine::ui::test
