// The collection view: which cells live for a current index, how they are placed, dragged,
// snapped, tapped and recycled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "engine/anim/Tweener.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Input.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiFixture.h"
#include "ui/CellPoolService.h"
#include "ui/FlowLayouts.h"
#include "ui/QuadCell.h"
#include "ui/TestFlows.h"
#include "ui/UICollectionView.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

CollectionData items(int n) {
  CollectionData data;
  for (int i = 0; i < n; ++i) data.emplace_back(QuadCell::QuadCellData{});
  return data;
}

// Builds a view with a layout object and one cell prototype beneath it, and a 1080 by 1920 drag
// plane beside it. No layout is attached yet: a test gets one from use() or adds its own, and
// cells appear with the next Update.
class CollectionViewFixture : public engine::ui::test::UiFixture {
 protected:
  CollectionViewFixture() {
    // The pool is a singleton that would outlive this scene, so it is reset before and after each
    // test; otherwise cells of an earlier test could turn up in this one.
    CellPoolService::ResetSingleton();
    GameObject* holder = eng.scene.CreateObject("view", root);
    view = holder->AddComponent<UICollectionView>();
    layoutObject = eng.scene.CreateObject("layout", holder);
    GameObject* proto = eng.scene.CreateObject("cell", holder);
    ImageNode("Image", proto);
    prototype = proto->AddComponent<QuadCell>();
    // Cells are copies of this object, so a component added to it before the first Update, as the
    // sorting test does with a Canvas, appears on the cells too. The prototype itself stays
    // switched off.
    proto->SetActive(false);
    plane = ImageNode("plane", root, {}, {1080, 1920})->gameObject();
    view->m_cell = prototype;
    view->m_dragPlane = plane;
    view->input = &input;
  }
  ~CollectionViewFixture() override { CellPoolService::ResetSingleton(); }

  // Sets the starting index before Start and SetData, so that the first Update already builds the
  // window around it. A test that later changes the returned layout has to call Relayout and then
  // Update.
  template <class L>
  L* use(int count, float index = 0) {
    L* layout = layoutObject->AddComponent<L>();
    layout->CurrentIndex = index;
    view->m_layout = layout;
    view->Start();
    view->SetData(items(count));
    view->Update();
    return layout;
  }
  std::vector<int> liveIndices() const {
    std::vector<int> out;
    for (const auto& c : view->m_cells)
      if (c) out.push_back(c->Index);
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
  iCollectionViewCell* cellOf(int index) const {
    for (const auto& c : view->m_cells)
      if (c && c->Index == index) return c.get();
    return nullptr;
  }
  // One frame of the pointer: pressed, moved to, or released at a point.
  void frame(Vector2 at, bool held, bool down = false) {
    // A frame that does not hold the pointer counts as its release, which is how a drag ends here.
    // Update comes last, once this frame's values are complete.
    input.beginFrame();
    input.pointerPosition = at;
    input.pointerHeld = held;
    input.pointerDown = down;
    input.pointerUp = !held;
    view->Update();
  }
  void press(Vector2 at) {
    ui.Rebuild();
    frame(at, true, true);
  }

  engine::Input input;
  UICollectionView* view = nullptr;
  GameObject* layoutObject = nullptr;
  QuadCell* prototype = nullptr;
  GameObject* plane = nullptr;
};

TEST_F(CollectionViewFixture, TheWindowOfLiveCellsFollowsTheCurrentIndex) {
  struct Case {
    const char* name;
    int count;
    bool wrap;
    float index;
    int maxCells;
    std::vector<int> live;
  };
  // The window reaches half of maxCells to each side: index 50 with 16 gives 42 to 58, which is 17
  // cells. At an end it shifts instead of shrinking, so 98 gives 83 to 99. With wrapping, index 1
  // and 8 cells run from -3 to 5, where -3 to -1 become 17 to 19; index 25 of 10 items counts as 5
  // and gives 3 to 7.
  const std::vector<Case> cases = {
      {"middle of 100", 100, false, 50, 16, range(42, 58)},
      {"near the end", 100, false, 98, 16, range(83, 99)},
      {"near the start", 100, false, 2, 16, range(0, 16)},
      {"fewer items than cells", 5, false, 0, 16, range(0, 4)},
      {"fewer items, index at the end", 5, false, 4, 16, range(0, 4)},
      {"one item", 1, false, 0, 16, {0}},
      {"no items", 0, false, 0, 16, {}},
      {"wrapped window across zero", 20, true, 1, 8, {0, 1, 2, 3, 4, 5, 17, 18, 19}},
      {"wrapped, every item", 10, true, 0, 16, range(0, 9)},
      {"wrapped, index far outside", 10, true, 25, 4, {3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one view and one layout object, so what the last round left has to go
    // first: pooled cells, the object's position and the cells the view holds.
    CellPoolService::ResetSingleton();
    layoutObject->transform()->localPosition = {};
    auto* layout = layoutObject->AddComponent<DepthFlowLayout>();
    layout->m_wrap = c.wrap;
    layout->m_maxCells = c.maxCells;
    layout->CurrentIndex = c.index;
    for (auto& cell : view->m_cells)
      if (cell) cell->OnCellDestroy();
    view->m_cells.clear();
    view->m_layout = layout;
    view->Start();
    view->SetData(items(c.count));
    view->Update();
    const std::vector<int> live = liveIndices();
    EXPECT_EQ(live, c.live);
    std::set<int> unique(live.begin(), live.end());
    EXPECT_EQ(unique.size(), live.size()) << "one cell per item";
    layout->setEnabled(false);
    eng.scene.Destroy(layout);
  }
}

TEST_F(CollectionViewFixture, CellsLeavingTheWindowAreReusedForThoseEnteringIt) {
  auto* layout = use<DepthFlowLayout>(100, 50);
  CellPoolService* pool = CellPoolService::Instance(eng.scene);
  ASSERT_EQ(pool->m_pools["QuadCell"].size(), 17u);
  // The window 42 to 58 moves to 43 to 59, so the cell of item 42 is the one set free and item 59
  // the one that needs a cell.
  iCollectionViewCell* leaving = cellOf(42);
  ASSERT_NE(leaving, nullptr);

  layout->CurrentIndex = 51;
  view->Relayout();
  view->Update();
  EXPECT_EQ(liveIndices(), range(43, 59));
  EXPECT_EQ(pool->m_pools["QuadCell"].size(), 17u) << "no new copy while one waits";
  EXPECT_EQ(cellOf(59), leaving) << "the returned cell came back for the new item";
  EXPECT_TRUE(leaving->IsActive);
  EXPECT_TRUE(leaving->Data.has_value());

  layout->m_maxCells = 8;  // a smaller window: the cells beyond it wait
  view->Relayout();
  view->Update();
  // With 8 cells the window is 47 to 55, nine items, so eight of the 17 cells wait; the loop keeps
  // the last one it meets.
  iCollectionViewCell* waiting = nullptr;
  for (const auto& c : pool->m_pools["QuadCell"])
    if (c && !c->IsActive) waiting = c.get();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->gameObject()->parent(), pool->gameObject()) << "waits under the pool";
  EXPECT_FALSE(waiting->gameObject()->activeSelf());
  // A waiting cell has let go of its record and click handler, so it cannot act for the item it
  // last showed.
  EXPECT_FALSE(waiting->Data.has_value());
  EXPECT_FALSE(waiting->OnClickEvent);
}

TEST_F(CollectionViewFixture, AKindWithoutAPrototypeIsAnErrorAndMakesNoCells) {
  auto* layout = layoutObject->AddComponent<DepthFlowLayout>();
  layout->NibInUse = "Missing";
  view->m_layout = layout;
  view->SetData(items(3));
  engine::LogCapture log;
  view->Update();
  EXPECT_TRUE(log.contains("No Prefab registered for Missing"));
  EXPECT_TRUE(view->m_cells.empty());
}

TEST_F(CollectionViewFixture, TheCarouselSpacesItsRingByTheLiveCells) {
  // Ten and nine items must lead to the same spacing, a full turn split into 13 parts, about 0.483
  // radians. Pool and cells are cleared so that the second round starts from nothing.
  for (int count : {10, 9}) {
    SCOPED_TRACE(count);
    CellPoolService::ResetSingleton();
    view->m_cells.clear();
    auto* carousel = use<CarouselFlowLayout>(count);
    EXPECT_NEAR(carousel->Angle, 2 * std::numbers::pi / 13, 1e-9);
    eng.scene.Destroy(carousel);
  }
}

TEST_F(CollectionViewFixture, ADragStartsPastTheMinimumAndMovesAtMostTheMaximumAFrame) {
  auto* layout = use<DepthFlowLayout>(10, 5);
  press({540, 960});
  ASSERT_EQ(view->m_dragState, UICollectionView::DragState::Starting);
  // Moving left raises the index. The minimum is measured from the press, so two steps of 3%
  // together pass it, but the index takes up just the step of the passing frame: 5 becomes 5.03,
  // not 5.06. The next step is half the width, capped at 0.2, which gives 5.23.
  frame({540 - 0.03f * 1080, 960}, true);
  EXPECT_EQ(view->m_dragState, UICollectionView::DragState::Starting) << "3% is below the minimum";
  EXPECT_FLOAT_EQ(layout->CurrentIndex, 5);
  frame({540 - 0.06f * 1080, 960}, true);
  EXPECT_EQ(view->m_dragState, UICollectionView::DragState::Dragging) << "a further 3% passes it";
  EXPECT_NEAR(layout->CurrentIndex, 5.03f, 1e-4f) << "the frame that passes it moves the index";
  frame({540 - 0.56f * 1080, 960}, true);
  EXPECT_NEAR(layout->CurrentIndex, 5.23f, 1e-4f) << "half the screen in one frame counts as 0.2";
  frame({540 - 0.56f * 1080, 960}, false);
  EXPECT_EQ(view->m_dragState, UICollectionView::DragState::None);
  EXPECT_FLOAT_EQ(layout->CurrentIndex, 5) << "released, it snaps to the nearest item";
}

TEST_F(CollectionViewFixture, APressOffTheDragSurfaceStartsNothing) {
  use<DepthFlowLayout>(10, 5);
  plane->SetActive(false);
  press({540, 960});
  EXPECT_EQ(view->m_dragState, UICollectionView::DragState::None);
}

TEST_F(CollectionViewFixture, ReleasingSnapsHalvesToEvenAndBringsWrappedIndicesBack) {
  struct Case {
    bool wrap;
    float index;
    float snapped;
  };
  // Of the halves, 3.5 goes up to 4 and 2.5 down to 2. Without wrap, results are held at the ends,
  // so 9.7 gives 9 and -0.6 gives 0. With wrap they come round: 9.6 goes through 10 to 0, and -0.6
  // through -1 to 9.
  const std::vector<Case> cases = {{false, 3.5f, 4}, {false, 2.5f, 2}, {false, 3.4f, 3}, {false, -0.6f, 0},
                                   {false, 9.7f, 9}, {true, -0.4f, 0}, {true, 9.6f, 0},  {true, -0.6f, 9}};
  auto* layout = use<DepthFlowLayout>(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << ", at " << c.index);
    layout->m_wrap = c.wrap;
    layout->CurrentIndex = c.index;
    view->StopDrag();
    EXPECT_FLOAT_EQ(layout->CurrentIndex, c.snapped);
  }
}

TEST_F(CollectionViewFixture, ATapCentresItsCellUnlessADragIsUnderWay) {
  auto* layout = use<DepthFlowLayout>(10, 2);
  iCollectionViewCell* cell = cellOf(6);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->OnClickEvent);

  view->m_dragState = UICollectionView::DragState::Dragging;
  cell->OnClick();
  EXPECT_FLOAT_EQ(layout->CurrentIndex, 2) << "ignored while dragging";

  // A tap begins with a press, which has already put the view into Starting, so that state must
  // let the click through and be ended by it.
  view->m_dragState = UICollectionView::DragState::Starting;
  cell->OnClick();
  EXPECT_FLOAT_EQ(layout->CurrentIndex, 6);
  EXPECT_EQ(view->m_dragState, UICollectionView::DragState::None);

  view->m_tapSelectEnabled = false;
  cellOf(4)->OnClick();
  EXPECT_FLOAT_EQ(layout->CurrentIndex, 6) << "tap selection off";
}

TEST_F(CollectionViewFixture, ACellJumpingAcrossTheWrapIsPlacedAtOnce) {
  auto* carousel = use<CarouselFlowLayout>(10, 0.1f);
  // An offset is the item number minus the current index, brought to the near side of the ring.
  // Item 5 goes from 4.9 to -4.9 when the index moves from 0.1 to 9.9, and a glide would carry it
  // past all the other cells; item 0 goes from -0.1 to 0.1 (-9.9 plus 10) and may glide.
  ASSERT_NEAR(cellOf(5)->FlowIndexOffset, 4.9f, 1e-5f);
  carousel->CurrentIndex = 9.9f;
  view->Relayout();
  view->Update();

  iCollectionViewCell* jumped = cellOf(5);
  EXPECT_NEAR(jumped->FlowIndexOffset, -4.9f, 1e-5f);
  EXPECT_EQ(engine::Tweener::Count(jumped->gameObject()), 0);
  Vector3 target = carousel->Position(-4.9f, 5);
  EXPECT_NEAR(jumped->transform()->localPosition.x, target.x, 1e-4f);
  EXPECT_NEAR(jumped->transform()->localPosition.z, target.z, 1e-4f);

  iCollectionViewCell* glided = cellOf(0);
  EXPECT_NEAR(glided->FlowIndexOffset, 0.1f, 1e-5f);
  EXPECT_GT(engine::Tweener::Count(glided->gameObject()), 0) << "a small step glides";
}

TEST_F(CollectionViewFixture, NearerCellsSortAboveFartherOnes) {
  prototype->gameObject()->AddComponent<engine::ui::Canvas>();
  auto* carousel = use<CarouselFlowLayout>(10, 0);
  for (int i : {0, 2, 5}) {
    SCOPED_TRACE(i);
    auto* canvas = cellOf(i)->gameObject()->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    // The order is the cell's z negated and rounded, halves to even, so a smaller z sorts higher.
    // With the current index at 0, the item number is the offset for the three items tried.
    EXPECT_EQ(canvas->sortingOrder(), roundHalfEven(-carousel->Position(static_cast<float>(i > 5 ? i - 10 : i), i).z));
  }
  EXPECT_GT(cellOf(0)->gameObject()->GetComponent<engine::ui::Canvas>()->sortingOrder(),
            cellOf(5)->gameObject()->GetComponent<engine::ui::Canvas>()->sortingOrder());
}

TEST_F(CollectionViewFixture, ANewLayoutTakesTheIndexAndPlacesEveryCellAtOnce) {
  auto* depth = use<DepthFlowLayout>(10, 3);
  auto* cover = layoutObject->AddComponent<CoverFlowLayout>();
  view->SetLayout(cover);
  view->Update();
  EXPECT_FLOAT_EQ(cover->CurrentIndex, depth->CurrentIndex);
  for (const auto& c : view->m_cells) {
    SCOPED_TRACE(c->Index);
    float offset = static_cast<float>(c->Index) - 3;
    EXPECT_EQ(engine::Tweener::Count(c->gameObject()), 0);
    Vector3 want = cover->Position(offset, c->Index);
    EXPECT_NEAR(c->transform()->localPosition.y, want.y, 1e-4f);
    float turn = engine::Quaternion::Dot(c->transform()->localRotation,
                                         engine::Quaternion::Euler(0, 0, cover->RotationAngle(offset)));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // its absolute value is compared.
    EXPECT_NEAR(std::fabs(turn), 1, 1e-5f);
  }
}

TEST_F(CollectionViewFixture, TheSkillFlowDrawsItsNearestCellLast) {
  auto* skill = use<SkillFlowLayout>(6, 0);
  (void)skill;
  float lastZ = 1e9f;
  // UI siblings are drawn in order, later ones on top. Depth must therefore not grow from child to
  // child, and item 0, at the current index, has to come last. lastZ starts high enough for the
  // first child to pass.
  for (int i = 0; i < layoutObject->childCount(); ++i) {
    float z = layoutObject->child(i)->transform()->localPosition.z;
    EXPECT_LE(z, lastZ) << "sibling " << i;
    lastZ = z;
  }
  EXPECT_EQ(layoutObject->child(layoutObject->childCount() - 1)->GetComponent<iCollectionViewCell>()->Index, 0);
}

TEST(MessyPaperFlowLayoutTest, OffsetsAreFixedPerItemAndTurnsAreWholeWithinTheirReach) {
  struct Case {
    float rotationScale;
    int reach;
  };
  for (const Case& c : std::vector<Case>{{20, 10}, {-7, 3}, {2, 0}, {0, 0}}) {
    SCOPED_TRACE(c.rotationScale);
    MessyPaperFlowLayout a, b;
    a.m_rotationOffsetScale = b.m_rotationOffsetScale = c.rotationScale;
    CollectionCells none;
    a.PreLayout(items(12), none, false);
    // The first layout draws its full lists before the second starts, so equal values mean that
    // each begins from the seed and they do not share one running generator.
    b.PreLayout(items(12), none, false);
    ASSERT_EQ(a.m_rotationOffsetsLeft.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(a.m_positionOffsetsLeft[i].x, b.m_positionOffsetsLeft[i].x) << "seeded with 0";
      // Turns run from -reach up to but not including reach: with 10, from -10 to 9. For a reach
      // of 0 that range would be empty, so the turn is then required to be exactly 0.
      for (float turn : {a.m_rotationOffsetsLeft[i], a.m_rotationOffsetsRight[i]}) {
        EXPECT_EQ(turn, std::trunc(turn));
        EXPECT_GE(turn, -c.reach);
        if (c.reach > 0) EXPECT_LT(turn, c.reach);
        else EXPECT_EQ(turn, 0);
      }
      for (Vector3 o : {a.m_positionOffsetsLeft[i], a.m_positionOffsetsRight[i]}) {
        EXPECT_GE(o.x, 0);
        EXPECT_LT(o.x, 1);
      }
    }
    float before = a.m_positionOffsetsRight[3].y;
    a.ReRandom = true;
    a.PreLayout(items(12), none, false);
    EXPECT_EQ(a.m_positionOffsetsRight[3].y, before) << "drawn again from the same seed";
    EXPECT_FALSE(a.ReRandom);
  }
}

TEST(MessyPaperFlowLayoutTest, ItemsSitOnTheirSidesAndSlideThroughTheCentre) {
  MessyPaperFlowLayout l;
  l.m_leftPosition = {-5, 0, 0};
  l.m_rightPosition = {5, 1, 0};
  l.m_centralPosition = {0, 0, 2};
  CollectionCells none;
  l.PreLayout(items(3), none, false);
  const Vector3 off = l.m_positionOffsetsRight[1];
  Vector3 right = l.Position(2, 1);
  EXPECT_FLOAT_EQ(right.x, 5 + off.x);
  EXPECT_FLOAT_EQ(right.z, 0.002f);
  Vector3 centre = l.Position(0, 1);
  EXPECT_FLOAT_EQ(centre.z, 2);
  // Half way between the centre and the right side: x is half of 5 plus the item's offset, and z
  // goes from 2 toward 0.001, giving 1.0005. Out on the side z grows by 0.001 per step, hence the
  // 0.002 at offset 2 above.
  Vector3 half = l.Position(0.5f, 1);
  EXPECT_FLOAT_EQ(half.x, (5 + off.x) * 0.5f);
  EXPECT_FLOAT_EQ(half.z, 2 - 0.5f * (2 - 0.001f));
  EXPECT_FLOAT_EQ(l.EulerAngle(0.5f, 1).z, 0.5f * l.m_rotationOffsetsRight[1]);
  EXPECT_FLOAT_EQ(l.Position(3, 99).x, 5) << "an item past the lists has no offset";
}

TEST_F(CollectionViewFixture, TheSampleDriverGroupsItsIcons) {
  struct Case {
    int cells, groups, icons;
    std::vector<int> expected;  // icon number per record; -1: none
  };
  // The icon number is the record number divided by the group size, whole part, then wrapped by
  // the number of icons: record 4 in groups of 2 is group 2, which with two icons is icon 0 again.
  // A group size of 0 gives icon 0 throughout, and without icons the records have none.
  const std::vector<Case> cases = {
      {6, 2, 3, {0, 0, 1, 1, 2, 2}},
      {5, 2, 2, {0, 0, 1, 1, 0}},
      {3, 0, 2, {0, 0, 0}},
      {2, 1, 0, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cells << " cells in groups of " << c.groups);
    std::vector<std::shared_ptr<engine::ui::Sprite>> icons;
    for (int i = 0; i < c.icons; ++i) icons.push_back(std::make_shared<engine::ui::Sprite>());
    auto* flows = root->AddComponent<TestFlows>();
    flows->m_coverFlow = view;
    flows->m_iconDatas = icons;
    flows->m_numberOfCells = c.cells;
    flows->m_groupSizes = c.groups;
    flows->Start();
    ASSERT_EQ(view->Data().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      auto icon = std::any_cast<QuadCell::QuadCellData>(view->Data()[i]).icon;
      EXPECT_EQ(icon, c.expected[i] < 0 ? nullptr : icons[static_cast<size_t>(c.expected[i])]) << "record " << i;
    }
    eng.scene.Destroy(flows);
  }
}

TEST_F(CollectionViewFixture, TheSampleCellShowsItsIconAndRefusesOtherData) {
  auto icon = std::make_shared<engine::ui::Sprite>();
  auto* layout = layoutObject->AddComponent<DepthFlowLayout>();
  view->m_layout = layout;
  view->Start();
  CollectionData data;
  data.emplace_back(QuadCell::QuadCellData{icon});
  data.emplace_back(42);
  view->SetData(data);
  engine::LogCapture log;
  view->Update();
  auto imageOf = [&](int i) { return cellOf(i)->gameObject()->Find("Image")->GetComponent<engine::ui::Image>(); };
  EXPECT_EQ(imageOf(0)->sprite(), icon);
  EXPECT_EQ(log.count("is not a QuadCellData"), 1);
}

}  // namespace

namespace {

TEST(FlowLayoutFields, CoverAndDepthFlowsReadTheirSharedAndOwnFields) {
  const engine::Json doc = {{"m_sideGaps", 3.0},  {"m_centralGap", 4.0}, {"m_sideDepth", 5.0},
                            {"m_centralDepth", 6.0}, {"m_wrap", true},      {"m_Angle", 30.0},
                            {"m_maxCells", 7}};
  engine::FieldReader fields(doc, nullptr, nullptr);
  CoverFlowLayout cover;
  cover.readFields(fields);
  DepthFlowLayout depth;
  depth.readFields(fields);
  // Two of the checks go through IndexWrap() and TotalCellsNeeded(), so m_wrap and m_maxCells must
  // have an effect on what the layout reports and not just be stored.
  auto shared = [](const auto& layout, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(layout.m_sideGaps, 3.0f);
    EXPECT_EQ(layout.m_centralDepth, 6.0f);
    EXPECT_TRUE(layout.IndexWrap());
    EXPECT_EQ(layout.TotalCellsNeeded(), 7);
  };
  shared(cover, "cover flow");
  shared(depth, "depth flow");
  EXPECT_EQ(cover.m_Angle, 30.0f);
  EXPECT_EQ(cover.m_defaultAngle, -45.0f) << "an absent field keeps its default";
}

}  // namespace
