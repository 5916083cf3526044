// The recycling list, headless: which rows live, where they sit, and how they are reused.
#include "ui/UIRecycleView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

struct Row : UI::UIRecycleViewCell<int> {
  ENGINE_CLONEABLE(Row)
  int shown = -1;
  void UpdateContent(const int& item) override { shown = item; }
};

// A list whose rows may differ in height.
struct List : UI::UIRecycleViewController<int> {
  std::map<int, float> heights;
  float GetCellHeightAtIndex(int index) override {
    auto it = heights.find(index);
    return it == heights.end() ? UIRecycleViewController::GetCellHeightAtIndex(index) : it->second;
  }
};

// A 600 x 300 scroll view whose content hangs from its top edge, with rows of 100 spaced
// by 10 and 20 above the first row.
class RecycleTest : public ::testing::Test {
 protected:
  RecycleTest() {
    view = eng.scene.CreateObject("list");
    RectTransform::ensure(view)->setSizeDelta({600, 300});
    content = eng.scene.CreateObject("content", view);
    RectTransform* c = RectTransform::ensure(content);
    c->setAnchors({0, 1}, {1, 1});
    c->setPivot({0.5f, 1});
    c->setSizeDelta({0, 0});
    GameObject* base = eng.scene.CreateObject("row", content);
    RectTransform* r = RectTransform::ensure(base);
    r->setAnchors({0, 1}, {1, 1});
    r->setPivot({0.5f, 1});
    r->setSizeDelta({0, 100});
    base->AddComponent<Row>();
    scroll = view->AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->viewport = view;
    scroll->horizontal = false;
    scroll->movementType = engine::ui::MovementType::Unrestricted;
    scroll->inertia = false;
    list = view->AddComponent<List>();
    list->cellBase = base;
    list->spacingHeight = 10;
    list->padding.top = 20;
    list->padding.bottom = 20;
    eng.runFrame(0.1f);  // Start: the template hidden, the scroll event followed
  }

  void show(int items) {
    list->tableData.clear();
    for (int i = 0; i < items; ++i) list->tableData.push_back(1000 + i);
    list->InitializeTableView();
  }
  // No rows, the content unsized and placed at y.
  void reset(float y) {
    for (const auto& h : list->cells)
      if (h) eng.scene.Destroy(h->gameObject());
    list->cells.clear();
    RectTransform::of(content)->setSizeDelta({0, 0});
    RectTransform::of(content)->setAnchoredPosition({0, y});
    eng.runFrame(0.1f);
  }
  // Moves the content so the band's top is at -y, and lets the scroll view report it.
  void scrollTo(float y) {
    RectTransform::of(content)->setAnchoredPosition({0, y});
    eng.runFrame(0.1f);
  }

  struct Live {
    int index;
    float top;
    bool active;
    int shown;
    bool operator==(const Live&) const = default;
  };
  std::vector<Live> live() const {
    std::vector<Live> out;
    for (const auto& h : list->cells) {
      const Row* row = dynamic_cast<const Row*>(h.get());
      out.push_back({h->Index, h->Top().y, h->gameObject()->activeSelf(), row ? row->shown : -1});
    }
    return out;
  }
  std::vector<int> liveIndices() const {
    std::vector<int> out;
    for (const Live& l : live()) out.push_back(l.index);
    return out;
  }
  std::vector<float> liveTops() const {
    std::vector<float> out;
    for (const Live& l : live()) out.push_back(l.top);
    return out;
  }
  std::vector<const GameObject*> rowObjects() const {
    std::vector<const GameObject*> out;
    for (const auto& h : list->cells) out.push_back(h->gameObject());
    return out;
  }

  engine::Engine eng;
  GameObject* view = nullptr;
  GameObject* content = nullptr;
  engine::ui::ScrollRect* scroll = nullptr;
  List* list = nullptr;
};

TEST_F(RecycleTest, TheFirstSearchFindsTheRowsOfTheBandAndFillsBelow) {
  struct Case {
    const char* name;
    int items;
    float contentY;
    std::vector<int> indices;
    std::vector<float> tops;
  } cases[] = {
      {"at the top", 50, 0, {0, 1, 2}, {-20, -130, -240}},
      {"band top at -350", 50, 350, {3, 4, 5}, {-350, -460, -570}},
      {"a row cut by the band's top", 50, 100, {0, 1, 2, 3}, {-20, -130, -240, -350}},
      {"fewer rows than the window", 2, 0, {0, 1}, {-20, -130}},
      {"an empty list", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(c.contentY);
    show(c.items);
    EXPECT_EQ(liveIndices(), c.indices);
    EXPECT_EQ(liveTops(), c.tops);
    // Items and gaps plus the padding, over the content's size before any row.
    const float rows = c.items * 100.0f + (c.items > 1 ? (c.items - 1) * 10.0f : 0.0f);
    EXPECT_FLOAT_EQ(RectTransform::of(content)->sizeDelta().y, rows + 40.0f);
    for (const Live& l : live()) {
      EXPECT_TRUE(l.active);
      EXPECT_EQ(l.shown, 1000 + l.index);
    }
  }
}

TEST_F(RecycleTest, ScrollingDownMovesRowsFromTheTopToTheBottomWithoutMakingNewOnes) {
  show(50);
  const auto before = rowObjects();
  ASSERT_EQ(before.size(), 3u);
  struct Step {
    float contentY;
    std::vector<int> indices;
  } steps[] = {{130, {1, 2, 3}}, {350, {3, 4, 5}}, {360, {3, 4, 5}}, {2000, {18, 19, 20}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.contentY);
    scrollTo(s.contentY);
    EXPECT_EQ(liveIndices(), s.indices);
    auto now = rowObjects();
    std::sort(now.begin(), now.end());
    auto first = before;
    std::sort(first.begin(), first.end());
    EXPECT_EQ(now, first) << "the same row objects, moved";
    const auto tops = liveTops();
    for (size_t i = 0; i + 1 < tops.size(); ++i) EXPECT_FLOAT_EQ(tops[i] - tops[i + 1], 110.0f);
    for (const Live& l : live()) EXPECT_EQ(l.shown, 1000 + l.index);
  }
  EXPECT_EQ(content->childCount(), 4) << "the template and three rows";
}

TEST_F(RecycleTest, RowsPastEitherEndAreHiddenAndComeBack) {
  show(5);
  // Five rows need 580; an overshoot past the end leaves indices beyond the items.
  scrollTo(560);
  EXPECT_EQ(liveIndices(), (std::vector<int>{4, 5, 6}));
  for (const Live& l : live()) EXPECT_EQ(l.active, l.index < 5) << l.index;

  reset(0);
  show(5);
  scrollTo(-150);  // pulled down past the first row
  EXPECT_EQ(liveIndices(), (std::vector<int>{-1, 0, 1}));
  EXPECT_FALSE(live()[0].active);
  EXPECT_FLOAT_EQ(live()[0].top, 90.0f);

  scrollTo(0);  // back: the hidden row still reaches into the band and stays
  EXPECT_EQ(liveIndices(), (std::vector<int>{-1, 0, 1, 2}));
  EXPECT_FALSE(live()[0].active);
  scrollTo(20);  // once it leaves the band it is refilled for the next item below
  EXPECT_EQ(liveIndices(), (std::vector<int>{0, 1, 2, 3}));
  for (const Live& l : live()) EXPECT_TRUE(l.active);
}

TEST_F(RecycleTest, NewDataRefillsTheLiveRowsInPlace) {
  show(50);
  scrollTo(350);
  list->tableData = {7, 8, 9, 10, 11};  // shorter: index 5 has no item now
  list->InitializeTableView();
  const auto rows = live();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Live{3, -350, true, 10}));
  EXPECT_EQ(rows[1], (Live{4, -460, true, 11}));
  EXPECT_EQ(rows[2].index, 5);
  EXPECT_FALSE(rows[2].active);
  EXPECT_FLOAT_EQ(RectTransform::of(content)->sizeDelta().y, 5 * 100 + 4 * 10 + 40);
}

TEST_F(RecycleTest, RowsOfTheirOwnHeightsAndARowTallerThanTheBand) {
  list->heights = {{0, 500}};
  reset(100);  // band -100 .. -400: row 0 (-20 .. -520) covers it
  show(10);
  EXPECT_EQ(liveIndices(), (std::vector<int>{0}));
  EXPECT_FLOAT_EQ(list->cells.front()->Height(), 500.0f);

  scrollTo(300);  // band -300 .. -600: row 1 starts at -530
  EXPECT_EQ(liveIndices(), (std::vector<int>{0, 1}));
  EXPECT_EQ(liveTops(), (std::vector<float>{-20, -530}));
}

TEST_F(RecycleTest, RowsOfNoHeightNeverHangTheScroll) {
  list->spacingHeight = 0;
  RectTransform::of(list->cellBase.get())->setSizeDelta({0, 0});
  show(3);
  scrollTo(500);
  scrollTo(-500);
  EXPECT_LE(list->cells.size(), 4u);
}

}  // namespace
